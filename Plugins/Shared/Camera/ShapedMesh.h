#pragma once
// A mesh kept between frames together with the shape it was generated from
// (every value the generator reads), so that it is generated again whenever
// any of them changes: a frame of another size, a changed parameter. A
// mesh generated only on some changes would draw the shape of an earlier
// frame where a fresh process draws this one's.

#include "Camera/TriangleMesh.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// `Shape` is a plain value with operator==; a shape holding NaN equals
// nothing, so its mesh is generated at every frame.
template <class Shape>
class ShapedMesh {
public:
    // Fills an emptied mesh from the shape alone.
    using Generator = void (*)(const Shape& shape, TriangleMesh& mesh);

    explicit ShapedMesh(Generator generate) : mGenerate(generate) {}

    // The mesh of `shape`, generated when it is not the one last generated.
    const TriangleMesh& of(const Shape& shape)
    {
        if (!mGenerated || !(shape == mGeneratedFrom)) {
            mMesh.clear();
            mGenerate(shape, mMesh);
            mGeneratedFrom = shape;
            mGenerated = true;
        }
        return mMesh;
    }

private:
    Generator mGenerate;
    TriangleMesh mMesh;
    Shape mGeneratedFrom{};
    bool mGenerated = false;
};

TAMREL_END_NAMESPACE
