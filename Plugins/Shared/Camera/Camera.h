#pragma once

#include "HostApi.h"
#include "Math/Mat4.h"
#include "Math/Vec3.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The perspective view that follows the host's 3D camera. Each frame it asks
// the host for the camera that looks at the effect's layer and turns it into
// an OpenGL projection and a view matrix in the effects' GL world space:
// origin at the centre of the host's image plane, x right, y up, z towards
// the viewer, units of pixels.
//
// The frustum at the near plane spans the frame exactly as the image plane
// spans it at the host camera's distance, so a frame-sized quad at z = 0
// seen through the default comp camera fills the frame.
class Camera {
public:
    Camera(double fov, double aspect, double near, double far);

    void updateProjectionMatrix();
    // An unchanged value (exact comparison) changes nothing; otherwise it is
    // stored and, with `update`, the projection is rebuilt.
    void setFov(double value, bool update);
    void setAspect(double value, bool update);
    void setNear(double value, bool update);
    void setFar(double value, bool update);
    // The field of view that a lens of `length` gives on the film height.
    void setFocalLength(double length, bool update);
    double getFocalLength() const;
    void setFilmHeight(double height, bool update);
    void setFilmWidth(double width);
    double getFilmHeight() const { return filmHeight; }
    double getAspect() const { return aspect; }

    const Mat4& getProjectionMatrix() const { return projectionMatrix; }
    // The view matrix (world to camera).
    const Mat4& getInverseTransformMatrix() const { return inverseTransformMatrix; }
    const Mat4& getInverseRelativeTransformMatrix() const { return inverseRelativeTransformMatrix; }
    Vec3 getCameraPosition() const;

    // Reads the host camera at the effect's current time ("GP PF Interface
    // Suite" 1; a missing suite throws 13 and leaves the camera as it was).
    // width and height are the full-resolution frame size.
    void update(PF_InData* in_data, PF_OutData* out_data, int width, int height);
    // The same at a comp time. When the host cannot give its camera (an
    // error, or a distance to the image plane that is not a positive finite
    // number) the camera of the previous frame is kept.
    void update(PF_InData* in_data, PF_OutData* out_data, int width, int height, A_Time compTime);
    // The transform matrices from a host camera matrix (row vectors,
    // translation in row 3) for an image plane of w x h pixels.
    void setTransform(PF_InData* in_data, const A_Matrix4& matrix, int w, int h);

    // Read access for inspection.
    const Mat4& getCameraMatrix() const { return cameraMatrix; }
    const Mat4& getTransformMatrix() const { return transformMatrix; }
    const Mat4& getRelativeTransformMatrix() const { return relativeTransformMatrix; }
    double getFov() const { return fov; }
    double getNear() const { return near; }
    double getFar() const { return far; }
    double getFilmWidth() const { return filmWidth; }

private:
    Mat4 projectionMatrix;
    Mat4 cameraMatrix;
    Mat4 transformMatrix;
    Mat4 relativeTransformMatrix;
    Mat4 inverseTransformMatrix;
    Mat4 inverseRelativeTransformMatrix;
    double fov;
    double near;
    double far;
    double aspect;
    double filmWidth;
    double filmHeight;
};

TAMREL_END_NAMESPACE
