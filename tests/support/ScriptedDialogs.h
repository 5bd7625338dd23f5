#pragma once

#include "platform/qt/Dialogs.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <vector>

namespace oszibel::testing {

// The dialogs of a test: answers are queued beforehand and used in order, every box and
// dialog is recorded with exactly what it showed. A dialog without a queued answer, and an
// answer left over when the object goes, fail the running test.
// A save dialog confirmed with the name of a file that exists asks, as Qt's file dialog does,
// whether to replace it: it takes the next queued replace answer, and after "no" the next
// file name answer, as the user would type another name into the dialog that is still open.
class ScriptedDialogs : public Dialogs
{
public:
    struct Box
    {
        enum class Kind { Error, Message, Question };
        Kind kind;
        QString text; // as shown: an error box's text carries the added full stop
        QString caption;
        bool operator==(const Box &) const = default;
    };

    // A progress dialog as it was shown, with every report of the work.
    struct ProgressRecord
    {
        QString text;
        std::int64_t total = 0;
        std::vector<std::int64_t> reports;
    };

    struct FileRequest
    {
        FileMode mode;
        QString filter;
        QString initialName;
        bool operator==(const FileRequest &) const = default;
    };

    ScriptedDialogs() = default;
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    void confirmColor(Color color) { m_colorAnswers.emplace_back(color); }
    void cancelColor() { m_colorAnswers.emplace_back(std::nullopt); }
    void confirmFileName(const QString &name) { m_fileAnswers.emplace_back(name); }
    void cancelFileName() { m_fileAnswers.emplace_back(std::nullopt); }
    // The next progress dialog's stop button is pressed when the work reports `done`; without
    // this the work runs to its end.
    void stopProgressAt(std::int64_t done) { m_progressStops.push_back(done); }
    // The answers to the program's own questions (not the one before replacing a file).
    void answerYes() { m_questionAnswers.push_back(true); }
    void answerNo() { m_questionAnswers.push_back(false); }
    void replaceExistingFile() { m_replaceAnswers.push_back(true); }
    void keepExistingFile() { m_replaceAnswers.push_back(false); }

    const std::vector<Box> &boxes() const { return m_boxes; }
    // The colour each colour dialog opened with.
    const std::vector<Color> &colorDialogs() const { return m_colorDialogs; }
    const std::vector<FileRequest> &fileDialogs() const { return m_fileDialogs; }
    const std::vector<QString> &webAddresses() const { return m_webAddresses; }
    const std::vector<ProgressRecord> &progressDialogs() const { return *m_progressDialogs; }
    // The files each question before replacing one named.
    const std::vector<QString> &replaceQuestions() const { return m_replaceQuestions; }
    std::size_t pendingAnswers() const
    {
        return m_colorAnswers.size() + m_fileAnswers.size() + m_progressStops.size()
            + m_replaceAnswers.size() + m_questionAnswers.size();
    }

    // Forgets what was shown (not the queued answers).
    void clearRecords();

    // Told "error box", "message box", "question", "colour dialog", "file dialog", "replace
    // question" or "web address" whenever one opens, so that a test can put it into its own record
    // of events.
    std::function<void(const QString &what)> onShow;

    void errorBox(const QString &message) override;
    void messageBox(const QString &text, const QString &caption) override;
    bool question(const QString &text, const QString &caption) override;
    std::optional<Color> chooseColor(Color initial) override;
    std::optional<QString> fileName(FileMode mode, const QString &filter,
                                    const QString &initialName) override;
    void openWebAddress(const QString &address) override;
    std::unique_ptr<Progress> progress(const QString &text, std::int64_t total) override;

private:
    void tell(const QString &what);

    std::deque<std::optional<Color>> m_colorAnswers;
    std::deque<std::optional<QString>> m_fileAnswers;
    std::deque<bool> m_replaceAnswers;
    std::deque<bool> m_questionAnswers;
    std::vector<Box> m_boxes;
    std::vector<Color> m_colorDialogs;
    std::vector<FileRequest> m_fileDialogs;
    std::vector<QString> m_webAddresses;
    std::deque<std::int64_t> m_progressStops;
    // Shared with the dialogs handed out, which may outlive a cleared record.
    std::shared_ptr<std::vector<ProgressRecord>> m_progressDialogs
        = std::make_shared<std::vector<ProgressRecord>>();
    std::vector<QString> m_replaceQuestions;
};

// Readable failure messages in tests.
void PrintTo(const ScriptedDialogs::Box &box, std::ostream *out);
void PrintTo(const ScriptedDialogs::FileRequest &request, std::ostream *out);

} // namespace oszibel::testing
