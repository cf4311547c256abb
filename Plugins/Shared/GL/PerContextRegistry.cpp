#include "GL/PerContextRegistry.h"

#include <mutex>

TAMREL_BEGIN_NAMESPACE

namespace {

// Constant-initialised and trivially destroyed: usable from any static's
// constructor or destructor.
std::mutex gHoldersMutex;
PerContextHolder* gFirstHolder = nullptr;

} // namespace

void PerContextHolder::enlist()
{
    std::lock_guard<std::mutex> lock(gHoldersMutex);
    if (mListed)
        return;
    mPrevious = nullptr;
    mNext = gFirstHolder;
    if (gFirstHolder)
        gFirstHolder->mPrevious = this;
    gFirstHolder = this;
    mListed = true;
}

void PerContextHolder::delist()
{
    std::lock_guard<std::mutex> lock(gHoldersMutex);
    if (!mListed)
        return;
    if (mPrevious)
        mPrevious->mNext = mNext;
    else
        gFirstHolder = mNext;
    if (mNext)
        mNext->mPrevious = mPrevious;
    mPrevious = mNext = nullptr;
    mListed = false;
}

void ReleaseCurrentContextValues()
{
    // Held throughout, so that no holder is destroyed while it frees a value.
    std::lock_guard<std::mutex> lock(gHoldersMutex);
    for (PerContextHolder* holder = gFirstHolder; holder; holder = holder->mNext)
        holder->releaseCurrent();
}

TAMREL_END_NAMESPACE
