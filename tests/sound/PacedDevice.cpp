// A sound card for machines without one: an ALSA PCM type, loaded by ALSA from this module,
// that takes samples at the rate of the sound and frees its buffer a period at a time, as a
// card does, and keeps every frame it was given in a file. With `busy` set it is a card that
// another program holds: an open that does not wait fails at once, one that waits sits for
// `hold` milliseconds and then fails.
//
// `events` names a file that gets a line for every start and stop of the card, with the
// moment on the steady clock (nanoseconds) and, for a stop, the frames played until then:
// a test in the same process tells from it when the card fell silent. With `late_start` set
// the card raises the start threshold it is given beyond what its buffer holds: it never
// starts on its own, and a writer that waits for room waits for ever unless it starts it. With
// `underrun` set the card says so when it has played all it was given and still runs, as a
// card's driver does: the writer then has to start it again. With `fail_after` set the card
// fails, as one pulled out does, once it has been given that many frames: every later write is
// an input/output error.
//
//   pcm_type.oszibel_paced { lib "/path/to/this/module.so" }
//   pcm.card { type oszibel_paced file "/tmp/given.raw" events "/tmp/events.txt" }
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

struct Device
{
    snd_pcm_ioplug_t io {};
    std::FILE *given = nullptr;
    std::FILE *events = nullptr;
    bool lateStart = false;
    bool reportsUnderrun = false;
    long failAfter = -1; // frames; never when negative
    int timer = -1;
    bool running = false;
    std::chrono::steady_clock::time_point started;
    // Frames handed over since the last prepare, and frames played up to the last stop.
    snd_pcm_uframes_t taken = 0;
    snd_pcm_uframes_t playedBeforeStop = 0;
};

Device &device(snd_pcm_ioplug_t *io)
{
    return *static_cast<Device *>(io->private_data);
}

// Whole periods since the start, never more than were handed over: the card has played up to
// its last interrupt.
// Whole periods since the start.
snd_pcm_uframes_t periodsDue(const Device &d)
{
    const auto elapsed = std::chrono::steady_clock::now() - d.started;
    const auto frames = static_cast<snd_pcm_uframes_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()
        * static_cast<std::int64_t>(d.io.rate) / 1000000);
    return frames / d.io.period_size * d.io.period_size;
}

snd_pcm_uframes_t played(const Device &d)
{
    if (!d.running)
        return d.playedBeforeStop;
    return std::min(d.taken, periodsDue(d));
}

void armTimer(Device &d, bool on)
{
    itimerspec ticks {};
    if (on) {
        const long nanoseconds = static_cast<long>(d.io.period_size * 1000000000ULL / d.io.rate);
        ticks.it_interval.tv_sec = nanoseconds / 1000000000L;
        ticks.it_interval.tv_nsec = nanoseconds % 1000000000L;
        ticks.it_value = ticks.it_interval;
    }
    timerfd_settime(d.timer, 0, &ticks, nullptr);
}

std::int64_t nanosecondsNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int start(snd_pcm_ioplug_t *io)
{
    Device &d = device(io);
    d.started = std::chrono::steady_clock::now();
    d.running = true;
    armTimer(d, true);
    if (d.events != nullptr) {
        std::fprintf(d.events, "start %lld\n", static_cast<long long>(nanosecondsNow()));
        std::fflush(d.events);
    }
    return 0;
}

int stop(snd_pcm_ioplug_t *io)
{
    Device &d = device(io);
    const bool wasRunning = d.running;
    d.playedBeforeStop = played(d);
    d.running = false;
    armTimer(d, false);
    // Closing stops the card once more; only the moment it fell silent counts.
    if (wasRunning && d.events != nullptr) {
        std::fprintf(d.events, "stop %lld %lu\n", static_cast<long long>(nanosecondsNow()),
                     static_cast<unsigned long>(d.playedBeforeStop));
        std::fflush(d.events);
    }
    return 0;
}

// The threshold the caller chose is whole periods of the buffer; one frame more than the
// buffer holds is never reached by writing alone.
int swParams(snd_pcm_ioplug_t *io, snd_pcm_sw_params_t *params)
{
    if (!device(io).lateStart)
        return 0;
    return snd_pcm_sw_params_set_start_threshold(io->pcm, params, io->buffer_size + 1);
}

// Preparing a card that ran dry stops it, as a driver does; it starts again when asked.
int prepare(snd_pcm_ioplug_t *io)
{
    Device &d = device(io);
    d.running = false;
    armTimer(d, false);
    d.taken = 0;
    d.playedBeforeStop = 0;
    return 0;
}

snd_pcm_sframes_t pointer(snd_pcm_ioplug_t *io)
{
    const Device &d = device(io);
    if (d.reportsUnderrun && d.running && periodsDue(d) > d.taken)
        return -EPIPE;
    return static_cast<snd_pcm_sframes_t>(played(d) % io->buffer_size);
}

snd_pcm_sframes_t transfer(snd_pcm_ioplug_t *io, const snd_pcm_channel_area_t *areas,
                           snd_pcm_uframes_t offset, snd_pcm_uframes_t size)
{
    Device &d = device(io);
    if (d.failAfter >= 0 && d.taken >= static_cast<snd_pcm_uframes_t>(d.failAfter))
        return -EIO;
    const auto *first
        = static_cast<const char *>(areas[0].addr) + (areas[0].first + areas[0].step * offset) / 8;
    if (d.given != nullptr) {
        std::fwrite(first, 1,
                    static_cast<std::size_t>(
                        snd_pcm_frames_to_bytes(io->pcm, static_cast<snd_pcm_sframes_t>(size))),
                    d.given);
        std::fflush(d.given);
    }
    d.taken += size;
    return static_cast<snd_pcm_sframes_t>(size);
}

// The timer ticks once a period while the card plays; room for a period is what a writer
// waits for.
int pollRevents(snd_pcm_ioplug_t *io, struct pollfd *, unsigned int, unsigned short *revents)
{
    Device &d = device(io);
    std::uint64_t ticks = 0;
    [[maybe_unused]] const ssize_t cleared = read(d.timer, &ticks, sizeof ticks);
    const snd_pcm_uframes_t room = io->buffer_size - (d.taken - played(d));
    *revents = room >= io->period_size ? POLLOUT : 0;
    return 0;
}

int closeDevice(snd_pcm_ioplug_t *io)
{
    Device *d = &device(io);
    if (d->given != nullptr)
        std::fclose(d->given);
    if (d->events != nullptr)
        std::fclose(d->events);
    close(d->timer);
    delete d;
    return 0;
}

const snd_pcm_ioplug_callback_t Callbacks = [] {
    snd_pcm_ioplug_callback_t callbacks {};
    callbacks.start = start;
    callbacks.stop = stop;
    callbacks.pointer = pointer;
    callbacks.transfer = transfer;
    callbacks.close = closeDevice;
    callbacks.prepare = prepare;
    callbacks.poll_revents = pollRevents;
    callbacks.sw_params = swParams;
    return callbacks;
}();

int setConstraints(snd_pcm_ioplug_t *io)
{
    static const unsigned int accesses[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
    static const unsigned int formats[] = {SND_PCM_FORMAT_U8, SND_PCM_FORMAT_S16_LE};
    int result = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 1, accesses);
    if (result >= 0)
        result = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT, 2, formats);
    if (result >= 0)
        result = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 2);
    if (result >= 0)
        result = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, 4000, 48000);
    if (result >= 0)
        result = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64, 65536);
    if (result >= 0)
        result = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_BUFFER_BYTES, 128, 1U << 20);
    if (result >= 0)
        result = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIODS, 2, 64);
    return result;
}

} // namespace

extern "C" {

SND_PCM_PLUGIN_DEFINE_FUNC(oszibel_paced)
{
    (void)root;
    const char *file = nullptr;
    const char *events = nullptr;
    bool busy = false;
    bool lateStart = false;
    bool reportsUnderrun = false;
    long hold = 0;
    long failAfter = -1;
    snd_config_iterator_t i;
    snd_config_iterator_t next;
    snd_config_for_each(i, next, conf)
    {
        snd_config_t *entry = snd_config_iterator_entry(i);
        const char *key = nullptr;
        if (snd_config_get_id(entry, &key) < 0)
            continue;
        if (std::strcmp(key, "comment") == 0 || std::strcmp(key, "type") == 0
            || std::strcmp(key, "hint") == 0)
            continue;
        if (std::strcmp(key, "file") == 0 && snd_config_get_string(entry, &file) >= 0)
            continue;
        if (std::strcmp(key, "events") == 0 && snd_config_get_string(entry, &events) >= 0)
            continue;
        if (std::strcmp(key, "late_start") == 0) {
            lateStart = snd_config_get_bool(entry) > 0;
            continue;
        }
        if (std::strcmp(key, "underrun") == 0) {
            reportsUnderrun = snd_config_get_bool(entry) > 0;
            continue;
        }
        if (std::strcmp(key, "busy") == 0) {
            busy = snd_config_get_bool(entry) > 0;
            continue;
        }
        if (std::strcmp(key, "hold") == 0 && snd_config_get_integer(entry, &hold) >= 0)
            continue;
        if (std::strcmp(key, "fail_after") == 0 && snd_config_get_integer(entry, &failAfter) >= 0)
            continue;
        return -EINVAL;
    }
    if (stream != SND_PCM_STREAM_PLAYBACK)
        return -EINVAL;
    if (busy) {
        // A card's driver makes a waiting open sleep until the other program lets go.
        if ((mode & SND_PCM_NONBLOCK) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(hold));
        return -EBUSY;
    }

    auto *d = new Device;
    d->lateStart = lateStart;
    d->reportsUnderrun = reportsUnderrun;
    d->failAfter = failAfter;
    if (file != nullptr)
        d->given = std::fopen(file, "wb");
    if (events != nullptr)
        d->events = std::fopen(events, "w");
    d->timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if ((file != nullptr && d->given == nullptr) || (events != nullptr && d->events == nullptr)
        || d->timer < 0) {
        if (d->given != nullptr)
            std::fclose(d->given);
        if (d->events != nullptr)
            std::fclose(d->events);
        if (d->timer >= 0)
            close(d->timer);
        delete d;
        return -EIO;
    }
    d->io.version = SND_PCM_IOPLUG_VERSION;
    d->io.name = "Oszibel paced test card";
    d->io.poll_fd = d->timer;
    d->io.poll_events = POLLIN;
    d->io.mmap_rw = 0;
    d->io.callback = &Callbacks;
    d->io.private_data = d;
    int result = snd_pcm_ioplug_create(&d->io, name, stream, mode);
    if (result < 0) {
        closeDevice(&d->io);
        return result;
    }
    result = setConstraints(&d->io);
    if (result < 0) {
        // Deleting the PCM runs the close callback, which releases the device.
        snd_pcm_ioplug_delete(&d->io);
        return result;
    }
    *pcmp = d->io.pcm;
    return 0;
}

SND_PCM_PLUGIN_SYMBOL(oszibel_paced)
}
