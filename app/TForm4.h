#pragma once

#include "app/ImageForm.h"
#include "computation/PictureComputation.h"

#include <cstdint>
#include <memory>
#include <optional>

class QCheckBox;
class QEventLoop;

namespace oszibel {

struct LiveSet;
struct PictureFrame;
struct PictureJob;
class PictureWorker;

// The picture window: each time it is shown ("Bild") it computes the whole curve of the
// selected kind through the point file "temp.txt" in the program's cache folder and draws it
// into its image. The work itself is computePicture's, on a thread of its own; the window
// adds the busy cursor, the caption and the image on the screen. A long picture can be
// watched: the window is up while it is computed, the caption follows the counter and the
// image fills as it is drawn, the other windows paint but take no input, and Escape or
// closing the window stops the computation; "Bild" returns when the picture has ended.
//
// With "Live" checked the open window follows the fields: every change that gives a new set
// draws that set's picture, the same pixels "Bild" gives, on the worker thread, a newer
// change stopping an older picture. Live pictures leave the point file and the shared set as
// they are; only "Bild" writes the one and halves Loops in the other. The box is remembered
// between runs.
//
// The window keeps what its picture was made with, so that "Bild speichern" can draw it again
// as lines and pixels for SVG and PDF files, or as a film of its curve building up.
class TForm4 : public ImageForm
{
    Q_OBJECT

public:
    explicit TForm4(CurveSession &session);
    ~TForm4() override;

    // The white image, and nothing drawn on it; a picture being computed is stopped.
    void clearImage() override;
    // What the picture on the screen was made with.
    const PictureRecipe &recipe() const { return m_recipe; }
    // Whether a picture is being computed now, for "Bild" or live.
    bool computing() const { return m_computing; }

    // "Live": the picture follows the fields.
    QCheckBox *CheckBox1 = nullptr;

signals:
    // A picture has ended on the screen: whole, stopped or failed.
    void pictureEnded();

protected:
    void FormShown() override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Use { Bild, Live };

    void CheckBox1Click(bool checked);
    void followLiveSet(const LiveSet &set);
    void startPicture(Use use, const PictureJob &job);
    // Shows what the worker has made since the last look.
    void takeFrame();
    void showFrame(const PictureFrame &frame);
    void showWhereItIs(const PictureProgress &progress);
    void showLiveCaption(const PictureFrame &frame);

    PictureRecipe m_recipe;
    // What the picture being computed is made with.
    PictureRecipe m_nextRecipe;
    Use m_use = Use::Bild;
    std::uint64_t m_generation = 0;
    bool m_computing = false;
    // While "Bild" waits for its picture: the loop that waits, and the picture's last frame.
    QEventLoop *m_bildWait = nullptr;
    std::unique_ptr<PictureFrame> m_bildEnd;
    std::unique_ptr<PictureWorker> m_worker;
};

} // namespace oszibel
