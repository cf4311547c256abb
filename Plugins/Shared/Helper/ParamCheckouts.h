#pragma once

#include <cstring>

#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// Parameters checked out directly, one at a time in a fixed order, at the
// host's current time. The first non-zero checkout or check-in result is
// kept; once one has failed, later parameters are not checked out and read
// as a zeroed definition (every value 0). Only what was checked out is
// checked in.
//
//     ParamCheckouts checkouts(in_data);
//     mRender->setHue(checkouts.number(1));
//     mRender->setSaturation(checkouts.number(2) / 100.0);
//     ...
//     return checkouts.error();   // after the frame is written
class ParamCheckouts {
public:
    explicit ParamCheckouts(PF_InData* in_data) : mInData(in_data) {}

    ParamCheckouts(const ParamCheckouts&) = delete;
    ParamCheckouts& operator=(const ParamCheckouts&) = delete;

    // Checks `index` out and in, handing the definition to `use` while it is
    // checked out (a layer's pixels are valid only then). After an error
    // `use` gets a zeroed definition. Returns whether the checkout was made
    // and succeeded.
    template <typename Use>
    bool withCheckedOut(int index, Use&& use)
    {
        PF_ParamDef def;
        std::memset(&def, 0, sizeof(def));
        bool checkedOut = false;
        if (mError == PF_Err_NONE) {
            const PF_Err err = checkout(index, def);
            if (err == PF_Err_NONE)
                checkedOut = true;
            else
                fail(err, def);
        }
        use(static_cast<const PF_ParamDef&>(def));
        if (checkedOut)
            fail(checkin(def), def, false);
        return checkedOut;
    }

    // The definition of `index` (zeroed once an error has occurred).
    PF_ParamDef read(int index);

    // The raw value as a double, by the parameter's type: slider and popup
    // (1-based) and checkbox values as they are, 16.16 values (fixed slider,
    // angle) with their fraction, float slider values unchanged; 0 after an
    // error or for types without a single number.
    double number(int index);
    // A colour's bytes (alpha, red, green, blue); all 0 after an error.
    PF_Pixel color(int index);

    PF_Err error() const { return mError; }
    // Records an error of the caller's own (the first one wins).
    void noteError(PF_Err err)
    {
        if (mError == PF_Err_NONE)
            mError = err;
    }

    // The number a definition holds (see number()).
    static double NumberOf(const PF_ParamDef& def);

private:
    PF_Err checkout(int index, PF_ParamDef& def);
    PF_Err checkin(PF_ParamDef& def);
    void fail(PF_Err err, PF_ParamDef& def, bool clear = true)
    {
        if (err == PF_Err_NONE)
            return;
        noteError(err);
        if (clear)
            std::memset(&def, 0, sizeof(def));
    }

    PF_InData* mInData;
    PF_Err mError = PF_Err_NONE;
};

TAMREL_END_NAMESPACE
