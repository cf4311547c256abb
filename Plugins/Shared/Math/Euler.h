#pragma once

#include <cstdint>

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class Mat4;
class Quaternion;

// Rotation angles about the x, y and z axes in radians. The order names the
// intrinsic rotations: XYZ means the matrix Rx(x) * Ry(y) * Rz(z) acting on
// column vectors.
class Euler {
public:
    enum RotationOrder : std::int32_t {
        None = 0, // keep the current order (set, setWithMat4)
        XYZ = 1,
        YZX = 2,
        ZXY = 3,
        XZY = 4,
        YXZ = 5,
        ZYX = 6
    };

    static constexpr RotationOrder mDefaultOrder = XYZ;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    RotationOrder order = mDefaultOrder;

    Euler() = default;
    Euler(double x, double y, double z, RotationOrder order);

    // Each angle within 1e-12 and the same order.
    bool operator==(const Euler& other) const;
    bool operator!=(const Euler& other) const;

    void set(double x, double y, double z, RotationOrder order);
    // Angles of the rotation in the upper 3x3 of m (expected unscaled).
    void setWithMat4(const Mat4& m, RotationOrder order);
    void setWithQuaternion(const Quaternion& q, RotationOrder order);
};

TAMREL_END_NAMESPACE
