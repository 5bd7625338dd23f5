#pragma once

#include <filesystem>
#include <string>

namespace oszibel::testing {

// The ALSA configuration of the paced test card (PacedDevice.cpp, built as the module whose
// path the build gives in OSZIBEL_PACED_PCM_MODULE) under the PCM name "card". Every frame the
// card is given goes to `given`. A busy card fails an open that does not wait at once and one
// that waits after `holdMilliseconds`.
inline std::string pacedCardConfig(const std::filesystem::path &given, bool busy = false,
                                   int holdMilliseconds = 0)
{
    return "pcm_type.oszibel_paced { lib \"" OSZIBEL_PACED_PCM_MODULE "\" }\n"
           "pcm.card {\n"
           "    type oszibel_paced\n"
           "    file \""
        + given.string() + "\"\n" + (busy ? "    busy true\n" : "") + "    hold "
        + std::to_string(holdMilliseconds) + "\n}\n";
}

} // namespace oszibel::testing
