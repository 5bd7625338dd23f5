#pragma once

#include "computation/PictureComputation.h"
#include "curve/CurveKind.h"
#include "curve/CurveParameters.h"

#include <QImage>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

namespace oszibel {

// One picture to make, from a copy of the parameter set.
struct PictureJob
{
    CurveKind kind = CurveKind::None;
    CurveParameters parameters;
    int width = 0;
    int height = 0;
    // With a point file the picture is made as the picture window's "Bild" makes it: every
    // point written to the file, then read back and drawn. Without one the points are drawn
    // as they are computed and no file is written, with the same pixels in the end.
    std::optional<std::string> pointFile;
};

// What there is to show of a picture: the image as far as it is drawn, and how far it came.
struct PictureFrame
{
    std::uint64_t generation = 0;
    QImage image;
    PictureProgress progress;
    // The picture has ended: whole, stopped or failed (error).
    bool finished = false;
    std::exception_ptr error;
    // The job's parameters as the computation left them (Loops halved once it started).
    CurveParameters parameters;
};

// Makes pictures one at a time on a thread of its own, so that the thread that asks for them
// never waits for one. Each picture asked for gets the next generation number; asking for a
// new one stops the one being made, which then ends at once without a last frame. While a
// picture is made, its image is offered every frame interval, and once more when it has
// ended. Only the newest frame is kept for the taker: one not taken in time is replaced.
class PictureWorker
{
public:
    // frameWaits is called on the worker's thread whenever a frame is offered that was not
    // there before; it should only tell the taker's thread (by a queued call), which then
    // calls takeFrame().
    explicit PictureWorker(std::function<void()> frameWaits,
                           std::chrono::milliseconds frameInterval = std::chrono::milliseconds(40));
    ~PictureWorker();
    PictureWorker(const PictureWorker &) = delete;
    PictureWorker &operator=(const PictureWorker &) = delete;

    // Starts making a picture, stopping any older one; returns its generation.
    std::uint64_t start(PictureJob job);
    // Stops the newest picture, which then ends with what it has (its last frame says so).
    void stop();
    // The newest frame of the newest picture, once.
    std::optional<PictureFrame> takeFrame();
    // Waits for the newest picture to end and takes its last frame; for the end of the
    // program, when no event loop is left to wait in.
    PictureFrame waitForEnd();

private:
    struct Request
    {
        std::uint64_t generation = 0;
        PictureJob job;
        std::stop_source stop;
    };

    void run(const std::stop_token &threadStop);
    void make(const Request &request);
    void drawAsComputed(const PictureJob &job, Canvas &canvas, PictureProgress &progress,
                        const std::stop_token &stop, const std::function<void()> &offer);
    // Keeps the frame for the taker if its picture is still the newest.
    void offer(PictureFrame frame);

    const std::function<void()> m_frameWaits;
    const std::chrono::milliseconds m_frameInterval;

    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::uint64_t m_newest = 0;
    std::optional<Request> m_waiting;
    std::stop_source m_current {std::nostopstate};
    std::optional<PictureFrame> m_frame;
    bool m_newestEnded = true;

    // Last: it starts once everything above is ready, and is joined first.
    std::jthread m_thread;
};

} // namespace oszibel
