#include "Camera/Camera.h"

#include <cmath>
#include <cstring>

#include "Helper/SuiteScoper.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// tan(fov x kDegreesToHalfRadians) is the tangent of half the field of view.
const double kDegreesToHalfRadians = 0.0087266462599715;
// atan(...) x kRadiansToTwiceDegrees is the full angle in degrees.
const double kRadiansToTwiceDegrees = 114.59155902616465;
const double kHostNear = 1.0;
const double kHostFar = 200000.0;

} // namespace

Camera::Camera(double fovValue, double aspectValue, double nearValue, double farValue)
    : fov(fovValue), near(nearValue), far(farValue), aspect(aspectValue), filmWidth(1920.0), filmHeight(1080.0)
{
    updateProjectionMatrix();
}

void Camera::updateProjectionMatrix()
{
    const double top = std::tan(fov * kDegreesToHalfRadians) * near;
    const double width = aspect * 2.0 * top;
    const double left = -0.5 * width;
    const double right = width + left;
    const double bottom = top - 2.0 * top;
    projectionMatrix.setFrustum(left, right, bottom, top, near, far);
}

void Camera::setFov(double value, bool update)
{
    if (value == fov)
        return;
    fov = value;
    if (update)
        updateProjectionMatrix();
}

void Camera::setAspect(double value, bool update)
{
    if (value == aspect)
        return;
    aspect = value;
    if (update)
        updateProjectionMatrix();
}

void Camera::setNear(double value, bool update)
{
    if (value == near)
        return;
    near = value;
    if (update)
        updateProjectionMatrix();
}

void Camera::setFar(double value, bool update)
{
    if (value == far)
        return;
    far = value;
    if (update)
        updateProjectionMatrix();
}

void Camera::setFocalLength(double length, bool update)
{
    fov = std::atan(filmHeight * 0.5 / length) * kRadiansToTwiceDegrees;
    if (update)
        updateProjectionMatrix();
}

double Camera::getFocalLength() const
{
    return filmHeight * 0.5 / std::tan(fov * kDegreesToHalfRadians);
}

void Camera::setFilmHeight(double height, bool update)
{
    filmHeight = height;
    if (update)
        updateProjectionMatrix();
}

void Camera::setFilmWidth(double width)
{
    filmWidth = width;
}

Vec3 Camera::getCameraPosition() const
{
    return Vec3(transformMatrix[12], transformMatrix[13], transformMatrix[14]);
}

void Camera::update(PF_InData* in_data, PF_OutData* out_data, int width, int height)
{
    A_Time compTime;
    compTime.value = 0;
    compTime.scale = 1;
    SuiteScoper<GP_PFInterfaceSuite1> suite(in_data, kGPPFInterfaceSuite, kGPPFInterfaceSuiteVersion1);
    // A failed conversion leaves the comp time at 0.
    suite->GP_ConvertEffectToCompTime(in_data->effect_ref, in_data->current_time, in_data->time_scale, &compTime);
    update(in_data, out_data, width, height, compTime);
}

void Camera::update(PF_InData* in_data, PF_OutData*, int width, int height, A_Time compTime)
{
    SuiteScoper<GP_PFInterfaceSuite1> suite(in_data, kGPPFInterfaceSuite, kGPPFInterfaceSuiteVersion1);
    A_Matrix4 matrix;
    std::memset(&matrix, 0, sizeof(matrix));
    A_FpLong distance = 0.0;
    A_short planeWidth = 0;
    A_short planeHeight = 0;
    const A_Err err = suite->GP_GetEffectCameraMatrix(in_data->effect_ref, &compTime, &matrix, &distance,
                                                      &planeWidth, &planeHeight);
    // Without a usable camera (or frame) the previous frame's camera stays:
    // a zero distance or frame height would make the projection degenerate.
    if (err != A_Err(0) || !std::isfinite(distance) || !(distance > 0.0) || width <= 0 || height <= 0)
        return;

    filmWidth = width;
    filmHeight = height;
    setAspect(static_cast<double>(width) / static_cast<double>(height), false);
    setNear(kHostNear, false);
    setFar(kHostFar, false);
    // The vertical angle the frame height spans at the image plane's distance.
    fov = std::atan(height * 0.5 / distance) * kRadiansToTwiceDegrees;

    const double top = std::tan(fov * kDegreesToHalfRadians);
    const double w = aspect * (top + top);
    projectionMatrix.setFrustum(-0.5 * w, w - 0.5 * w, top - (top + top), top, kHostNear, kHostFar);

    setTransform(in_data, matrix, planeWidth, planeHeight);
}

void Camera::setTransform(PF_InData*, const A_Matrix4& A, int w, int h)
{
    // The host's row-vector matrix, read in memory order, is the same
    // transform for column vectors.
    cameraMatrix.set(A.mat[0][0], A.mat[1][0], A.mat[2][0], A.mat[3][0],
                     A.mat[0][1], A.mat[1][1], A.mat[2][1], A.mat[3][1],
                     A.mat[0][2], A.mat[1][2], A.mat[2][2], A.mat[3][2],
                     A.mat[0][3], A.mat[1][3], A.mat[2][3], A.mat[3][3]);

    // From host pixel space into GL space and back around the camera.
    const Mat4 conversion = Mat4::getHostToGLConversionMatrix(w, h);
    Mat4 inverseConversion;
    conversion.getInverse(inverseConversion);
    Mat4::mult(conversion, cameraMatrix, transformMatrix);
    Mat4::mult(transformMatrix, inverseConversion, transformMatrix);

    // The camera's own y axis turns from pointing down to pointing up.
    transformMatrix[4] = -transformMatrix[4];
    transformMatrix[5] = -transformMatrix[5];
    transformMatrix[6] = -transformMatrix[6];

    transformMatrix.translate(-w * 0.5, -h * 0.5, 0.0);

    relativeTransformMatrix = transformMatrix;
    relativeTransformMatrix[12] = 0.0;
    relativeTransformMatrix[13] = 0.0;
    relativeTransformMatrix[14] = 0.0;

    relativeTransformMatrix.getInverse(inverseRelativeTransformMatrix);
    transformMatrix.getInverse(inverseTransformMatrix);
}

TAMREL_END_NAMESPACE
