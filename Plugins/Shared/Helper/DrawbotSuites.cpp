/*
 * Fetches the host's drawing suites into one record and gives them back by name and version.
 * Acquiring goes through a small template that ties each suite's result to its own field, and a
 * chain on the error code decides whether the next suite is asked for. Releasing needs no record,
 * so the names and versions in both functions have to stay in step.
 */
#include "Helper/DrawbotSuites.h"

#include "Helper/ReturnMessage.h"
#include "Helper/SuiteScoper.h"

TAMREL_BEGIN_NAMESPACE

namespace {

template <typename T>
PF_Err AcquireInto(PF_InData* in_data, PF_OutData* out_data, const char* name, int version, const T** field)
{
    // Starts as null and is received untyped; the field's own type T decides the cast, so name and
    // version must be those of T.
    void* suite = nullptr;
    const PF_Err err = AcquireSuite(in_data, out_data, name, version, nullptr, &suite);
    // A refused suite leaves its field null: a filled field always means an
    // acquired suite, whatever the record held before.
    *field = err ? nullptr : static_cast<const T*>(suite);
    return err;
}

} // namespace

PF_Err AcquireDrawbotSuites(PF_InData* in_data, PF_OutData* out_data, DRAWBOT_Suites* suites)
{
    if (!suites) {
        WriteReturnMessage(in_data, out_data, "NULL suite pointer passed to FX_AcquireDrawbotSuites");
        return PF_Err_UNRECOGNIZED_PARAM_TYPE;
    }
    PF_Err err = AcquireInto(in_data, out_data, kDRAWBOT_DrawSuite, kDRAWBOT_DrawSuite_Version1,
                             &suites->drawbot_suiteP);
    // Each further suite is asked for while err is still 0. If the supplier suite is refused, the
    // surface and path fields are not written, so a caller that tests fields after an error has to
    // clear the record beforehand.
    if (!err)
        err = AcquireInto(in_data, out_data, kDRAWBOT_SupplierSuite, kDRAWBOT_SupplierSuite_Version1,
                          &suites->supplier_suiteP);
    if (!err)
        err = AcquireInto(in_data, out_data, kDRAWBOT_SurfaceSuite, kDRAWBOT_SurfaceSuite_Version2,
                          &suites->surface_suiteP);
    if (!err)
        err = AcquireInto(in_data, out_data, kDRAWBOT_PathSuite, kDRAWBOT_PathSuite_Version1, &suites->path_suiteP);
    return err;
}

PF_Err ReleaseDrawbotSuites(PF_InData* in_data, PF_OutData* out_data)
{
    ReleaseSuite(in_data, out_data, kDRAWBOT_DrawSuite, kDRAWBOT_DrawSuite_Version1, nullptr);
    ReleaseSuite(in_data, out_data, kDRAWBOT_SupplierSuite, kDRAWBOT_SupplierSuite_Version1, nullptr);
    ReleaseSuite(in_data, out_data, kDRAWBOT_SurfaceSuite, kDRAWBOT_SurfaceSuite_Version2, nullptr);
    ReleaseSuite(in_data, out_data, kDRAWBOT_PathSuite, kDRAWBOT_PathSuite_Version1, nullptr);
    return PF_Err_NONE;
}

TAMREL_END_NAMESPACE
