#include "computation/PictureWorker.h"

#include "curve/CounterLoop.h"
#include "files/InOutError.h"
#include "picture/Canvas.h"

#include <limits>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace oszibel {

namespace {

using Clock = std::chrono::steady_clock;

// How many points are drawn between two looks at the stop and the clock: the look costs far
// less than the points, and a stop is seen well within a frame.
constexpr std::int64_t PointsBetweenLooks = 1024;

// How far the pictures' threads stand back behind the thread that answers the user.
constexpr int PictureNiceness = 5;

// Ends a picture drawn as computed when its stop is requested; no error.
struct Stopped
{ };

bool fitsIn32Bits(std::int64_t value)
{
    return value >= std::numeric_limits<std::int32_t>::min()
        && value <= std::numeric_limits<std::int32_t>::max();
}

} // namespace

PictureWorker::PictureWorker(std::function<void()> frameWaits,
                             std::chrono::milliseconds frameInterval)
    : m_frameWaits(std::move(frameWaits))
    , m_frameInterval(frameInterval)
    , m_thread([this](const std::stop_token &stop) { run(stop); })
{ }

PictureWorker::~PictureWorker()
{
    std::lock_guard lock(m_mutex);
    m_waiting.reset();
    m_current.request_stop();
    // The thread is asked to end and joined by its own destructor, which runs first.
}

std::uint64_t PictureWorker::start(PictureJob job)
{
    std::lock_guard lock(m_mutex);
    m_current.request_stop();
    ++m_newest;
    m_waiting = Request {m_newest, std::move(job), std::stop_source()};
    m_newestEnded = false;
    // An older picture's frame is of no use any more.
    m_frame.reset();
    m_changed.notify_all();
    return m_newest;
}

void PictureWorker::stop()
{
    std::lock_guard lock(m_mutex);
    m_current.request_stop();
    if (m_waiting)
        m_waiting->stop.request_stop();
}

std::optional<PictureFrame> PictureWorker::takeFrame()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_frame, std::nullopt);
}

PictureFrame PictureWorker::waitForEnd()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_newestEnded; });
    if (m_frame && m_frame->finished)
        return *std::exchange(m_frame, std::nullopt);
    PictureFrame ended;
    ended.generation = m_newest;
    ended.finished = true;
    return ended;
}

void PictureWorker::run(const std::stop_token &threadStop)
{
    // Behind the thread that asked for the pictures, which has to answer the user at once;
    // the threads that share a picture's points inherit this.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), PictureNiceness);
    std::unique_lock lock(m_mutex);
    while (m_changed.wait(lock, threadStop, [this] { return m_waiting.has_value(); })) {
        const Request request = std::move(*m_waiting);
        m_waiting.reset();
        m_current = request.stop;
        lock.unlock();
        make(request);
        lock.lock();
    }
}

void PictureWorker::make(const Request &request)
{
    const PictureJob &job = request.job;
    const std::stop_token stop = request.stop.get_token();
    Canvas canvas(job.width, job.height);
    PictureFrame last;
    last.generation = request.generation;
    last.parameters = job.parameters;
    PictureProgress progress;
    if (stop.stop_requested()) {
        // Stopped before it began: nothing is touched, not even the point file.
        progress.stopped = true;
        offer({request.generation, canvas.image(), progress, true, nullptr, job.parameters});
        return;
    }
    auto lastOffer = Clock::now();
    const auto offerSoFar = [&] {
        const auto now = Clock::now();
        if (now - lastOffer < m_frameInterval)
            return;
        lastOffer = now;
        offer({request.generation, canvas.image(), progress, false, nullptr, job.parameters});
    };
    try {
        if (job.pointFile) {
            computePicture(job.kind, last.parameters, *job.pointFile,
                           PictureTargets {&canvas, nullptr, {}}, progress, {},
                           PictureWatch {stop, [&](const PictureProgress &now) {
                                             progress = now;
                                             offerSoFar();
                                         }});
        } else {
            drawAsComputed(job, canvas, progress, stop, offerSoFar);
        }
    } catch (...) {
        last.error = std::current_exception();
    }
    last.image = canvas.image();
    last.progress = progress;
    last.finished = true;
    offer(std::move(last));
}

// The points drawn the moment they are computed, without the point file: the pixels are
// those of the picture made through the file, also where that fails. A formula that fails
// ends the file's writing before anything is drawn, so the picture is white; a point beyond
// 32 bits is written but cannot be read back, so the picture ends before it.
void PictureWorker::drawAsComputed(const PictureJob &job, Canvas &canvas, PictureProgress &progress,
                                   const std::stop_token &stop, const std::function<void()> &offer)
{
    CurveParameters parameters = job.parameters;
    CurveParameters counted = job.parameters;
    const PictureCounter counter = PictureCounter::start(counted);
    progress.pass = PictureProgress::Pass::Drawing;
    std::int64_t seen = 0;
    bool unreadable = false;
    // Sees every point before it is drawn: the points before it are on the canvas.
    const auto seePoint = [&](std::int64_t x, std::int64_t y) {
        if (seen % PointsBetweenLooks == 0) {
            if (stop.stop_requested())
                throw Stopped {};
            if (seen > 0) {
                progress.counter = counter.valueAt(seen - 1);
                offer();
            }
        }
        unreadable = unreadable || !fitsIn32Bits(x) || !fitsIn32Bits(y);
        if (!unreadable)
            progress.pointsDrawn = seen + 1;
        ++seen;
    };
    try {
        computePictureDirectly(job.kind, parameters, std::nullopt,
                               PictureTargets {&canvas, nullptr, seePoint});
    } catch (const Stopped &) {
        progress.stopped = true;
    } catch (const InOutError &) {
        if (progress.pointsDrawn > 0)
            progress.counter = counter.valueAt(progress.pointsDrawn - 1);
        throw;
    } catch (...) {
        QImage white(job.width, job.height, QImage::Format_RGB32);
        white.fill(Qt::white);
        canvas.setImage(white);
        progress.pointsDrawn = 0;
        progress.counter = counter.valueAt(seen);
        throw;
    }
    if (seen > 0)
        progress.counter = counter.valueAt(seen - 1);
}

void PictureWorker::offer(PictureFrame frame)
{
    bool told = false;
    {
        std::lock_guard lock(m_mutex);
        if (frame.generation != m_newest)
            return;
        told = m_frame.has_value();
        if (frame.finished)
            m_newestEnded = true;
        m_frame = std::move(frame);
    }
    m_changed.notify_all();
    if (!told)
        m_frameWaits();
}

} // namespace oszibel
