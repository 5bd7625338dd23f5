#pragma once

namespace oszibel {

// Shows the wait cursor over the whole application for as long as it lives, also when the
// work it guards ends with an exception.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace oszibel
