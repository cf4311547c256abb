#pragma once
// A picture or buffer the host could not allocate. The message names it and
// its size: "cannot allocate the output world (16384x16384, 32-bit float
// RGBA, 4.0 GiB)". Where it is made (a world, a PNG's rows) knows the size;
// the caller that knows what the picture is for renames it with named().

#include <string>

#include "TamrelHost/HostError.h"

namespace TamrelHost {

class AllocationFailure : public HostError {
public:
    // `thing` as it reads after "cannot allocate "; `size` e.g.
    // "640x360, 8-bit RGBA, 900.1 KiB".
    AllocationFailure(const std::string& thing, const std::string& size);

    const std::string& size() const { return mSize; }
    // The same failure, saying what the picture was.
    AllocationFailure named(const std::string& thing) const { return AllocationFailure(thing, mSize); }

private:
    std::string mSize;
};

// Runs `make` (which makes and returns a picture); a picture it could not
// allocate is reported as `thing`.
template <typename Make> auto allocatingAs(const std::string& thing, const Make& make) -> decltype(make())
{
    try {
        return make();
    } catch (const AllocationFailure& failure) {
        throw failure.named(thing);
    }
}

} // namespace TamrelHost
