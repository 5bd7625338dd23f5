#include "picturefiles/ByteOutput.h"

#include <utility>

namespace oszibel {

ByteOutput::ByteOutput(ByteSink sink)
    : m_sink(std::move(sink))
    , m_block(BlockSize)
{ }

void ByteOutput::flush()
{
    if (m_used == 0)
        return;
    // Counted as handed on before the sink runs: a sink that fails leaves nothing to hand on
    // twice.
    const std::size_t used = std::exchange(m_used, 0);
    m_flushed += used;
    m_sink({m_block.data(), used});
}

} // namespace oszibel
