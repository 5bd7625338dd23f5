/*
 * Stands in for the user at the program's dialogs. A call first records what it was asked to show,
 * then tells onShow, and only then, where a reply is needed, takes one from the front of the queue
 * for that kind of dialog. Because the queue is looked at last, an onShow handler can still add
 * the answer to the dialog it is being told about. Progress dialogs go on working after their call
 * returns: the object handed out writes its reports into the record list it shares with
 * ScriptedDialogs.
 */
#include "tests/support/ScriptedDialogs.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

namespace oszibel::testing {

namespace {

const char *modeName(Dialogs::FileMode mode)
{
    switch (mode) {
    case Dialogs::FileMode::Open:
        return "Open";
    case Dialogs::FileMode::Save:
        return "Save";
    case Dialogs::FileMode::SavePicture:
        return "SavePicture";
    }
    // Reached only by a value outside the cases above, so that a failure message can still be
    // printed.
    return "?";
}

} // namespace

// EXPECT rather than ASSERT, so one leftover queue does not hide the others. The object must go
// while its test is still running, or the failure is not counted against that test.
ScriptedDialogs::~ScriptedDialogs()
{
    EXPECT_TRUE(m_colorAnswers.empty())
        << m_colorAnswers.size() << " scripted colour answer(s) were never asked for";
    EXPECT_TRUE(m_fileAnswers.empty())
        << m_fileAnswers.size() << " scripted file name answer(s) were never asked for";
    EXPECT_TRUE(m_progressStops.empty())
        << m_progressStops.size() << " scripted stop(s) of a progress dialog never came";
    EXPECT_TRUE(m_replaceAnswers.empty())
        << m_replaceAnswers.size() << " scripted replace answer(s) were never asked for";
    EXPECT_TRUE(m_questionAnswers.empty())
        << m_questionAnswers.size() << " scripted answer(s) to a question were never asked for";
}

void ScriptedDialogs::clearRecords()
{
    m_boxes.clear();
    m_colorDialogs.clear();
    m_fileDialogs.clear();
    m_webAddresses.clear();
    // Emptied in place, not replaced: a progress dialog still in use holds the same vector, and
    // its report() checks its index against the size.
    m_progressDialogs->clear();
    m_replaceQuestions.clear();
}

void ScriptedDialogs::tell(const QString &what)
{
    // Without a handler nothing is told; calling an empty std::function would throw.
    if (onShow)
        onShow(what);
}

void ScriptedDialogs::errorBox(const QString &message)
{
    m_boxes.push_back({Box::Kind::Error, message + QLatin1Char('.'), applicationTitle()});
    tell(QStringLiteral("error box"));
}

void ScriptedDialogs::messageBox(const QString &text, const QString &caption)
{
    m_boxes.push_back({Box::Kind::Message, text, caption});
    tell(QStringLiteral("message box"));
}

bool ScriptedDialogs::question(const QString &text, const QString &caption)
{
    m_boxes.push_back({Box::Kind::Question, text, caption});
    tell(QStringLiteral("question"));
    if (m_questionAnswers.empty()) {
        ADD_FAILURE() << "A question came without a scripted answer (no): " << text.toStdString();
        return false;
    }
    const bool yes = m_questionAnswers.front();
    m_questionAnswers.pop_front();
    return yes;
}

std::optional<Color> ScriptedDialogs::chooseColor(Color initial)
{
    m_colorDialogs.push_back(initial);
    tell(QStringLiteral("colour dialog"));
    if (m_colorAnswers.empty()) {
        ADD_FAILURE() << "A colour dialog opened without a scripted answer (cancelled)";
        return std::nullopt;
    }
    // Copied out before pop_front() destroys the element. An empty optional here is a scripted
    // cancel, which fails no test.
    std::optional<Color> answer = m_colorAnswers.front();
    m_colorAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::fileName(FileMode mode, const QString &filter,
                                                 const QString &initialName)
{
    m_fileDialogs.push_back({mode, filter, initialName});
    tell(QStringLiteral("file dialog"));
    // Each pass uses up one file name, so the loop ends at the latest when the queue is empty.
    // With "a.txt" (existing) and "b.txt" (new) queued and one "no", the first pass asks about
    // a.txt and the second returns b.txt; fileDialogs() still gains just one entry.
    for (;;) {
        if (m_fileAnswers.empty()) {
            ADD_FAILURE() << "A file dialog (" << modeName(mode)
                          << ") opened without a scripted answer (cancelled)";
            return std::nullopt;
        }
        const std::optional<QString> answer = m_fileAnswers.front();
        m_fileAnswers.pop_front();
        if (!answer)
            return std::nullopt;
        const QFileInfo file(*answer);
        // Only saving over an existing file leads to the question; a folder's name is returned
        // unasked. Relative names are looked up in the current folder.
        if (mode == FileMode::Open || !file.exists() || file.isDir())
            return answer;
        m_replaceQuestions.push_back(*answer);
        tell(QStringLiteral("replace question"));
        // A missing answer fails the test and counts as "no", so the next pass still wants another
        // file name.
        if (m_replaceAnswers.empty()) {
            ADD_FAILURE() << "The question before replacing " << answer->toStdString()
                          << " came without a scripted answer (no)";
        } else {
            const bool replace = m_replaceAnswers.front();
            m_replaceAnswers.pop_front();
            if (replace)
                return answer;
        }
    }
}

void ScriptedDialogs::openWebAddress(const QString &address)
{
    m_webAddresses.push_back(address);
    tell(QStringLiteral("web address"));
}

namespace {

// Records the reports in the dialog's entry and stops where the script says.
class ScriptedProgress : public Dialogs::Progress
{
public:
    ScriptedProgress(std::shared_ptr<std::vector<ScriptedDialogs::ProgressRecord>> records,
                     std::size_t entry, std::optional<std::int64_t> stopAt)
        : m_records(std::move(records))
        , m_entry(entry)
        , m_stopAt(stopAt)
    { }

    bool report(std::int64_t done) override
    {
        // The entry is gone once clearRecords() has emptied the list; the report is then dropped,
        // but the stop below still works.
        if (m_entry < m_records->size())
            (*m_records)[m_entry].reports.push_back(done);
        // False tells the work to stop. Reports may step over the exact value, hence >=: with a
        // stop at 50, reports of 20, 40 and 60 return true, true and false, and 60 is recorded
        // too.
        return !(m_stopAt && done >= *m_stopAt);
    }

private:
    std::shared_ptr<std::vector<ScriptedDialogs::ProgressRecord>> m_records;
    std::size_t m_entry;
    std::optional<std::int64_t> m_stopAt;
};

} // namespace

std::unique_ptr<Dialogs::Progress> ScriptedDialogs::progress(const QString &text,
                                                             std::int64_t total)
{
    m_progressDialogs->push_back({text, total, {}});
    tell(QStringLiteral("progress dialog"));
    // Unlike the other queues, an empty one is no failure here. A stop is used up as the dialog
    // opens, even if the work never reports that far.
    std::optional<std::int64_t> stopAt;
    if (!m_progressStops.empty()) {
        stopAt = m_progressStops.front();
        m_progressStops.pop_front();
    }
    return std::make_unique<ScriptedProgress>(m_progressDialogs, m_progressDialogs->size() - 1,
                                              stopAt);
}

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints.
void PrintTo(const ScriptedDialogs::Box &box, std::ostream *out)
{
    const char *kind = "message box";
    if (box.kind == ScriptedDialogs::Box::Kind::Error)
        kind = "error box";
    else if (box.kind == ScriptedDialogs::Box::Kind::Question)
        kind = "question";
    *out << kind << " \"" << box.text.toStdString() << "\" captioned \""
         << box.caption.toStdString() << '"';
}

void PrintTo(const ScriptedDialogs::FileRequest &request, std::ostream *out)
{
    *out << modeName(request.mode) << " dialog, filter \"" << request.filter.toStdString()
         << "\", offering \"" << request.initialName.toStdString() << '"';
}

} // namespace oszibel::testing
