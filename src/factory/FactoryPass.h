#pragma once

/** One run writing a set of factory files a part at a time. Whoever drives it calls
    writeNext until it returns false, and may stop calling at any point: destroying the
    pass then leaves the parts written so far. [the thread that drives it] */
class FactoryPass
{
public:
    virtual ~FactoryPass() = default;

    /** Writes the next part; false, writing nothing, once every part was written. */
    virtual bool writeNext() = 0;

    /** True while no part failed to be written. */
    virtual bool allWritten() const = 0;
};
