#pragma once
// CPU reference of what the 3D mesh effects draw: the host's camera as a
// pinhole (camera axes, position and zoom in comp pixels, looking along its
// own +z with y down), and a ray caster over textured triangles that shades
// each output pixel as the nearest surfaces show it, composited far to near.
//
// GL world space here is the effects' space: origin at the centre of the
// host's image plane, x right, y up, z towards the viewer, units of pixels.

#include <vector>

#include "HostApi.h"
#include "TamrelHost/EffectInstance.h"
#include "TamrelHost/World.h"

namespace MeshReference {

struct V3 {
    double x = 0.0, y = 0.0, z = 0.0;
};
inline V3 operator+(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(const V3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(const V3& a, const V3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Rotations of a point about the coordinate axes (right-handed, radians).
V3 RotateX(const V3& p, double angle);
V3 RotateY(const V3& p, double angle);
V3 RotateZ(const V3& p, double angle);

// The effect's placement: p' = position + Rx(Ry(Rz(scale p))) (angles in
// degrees, the XYZ order of intrinsic rotations).
struct Placement {
    V3 position;
    V3 rotationDegrees;
    V3 scale{1.0, 1.0, 1.0};
    V3 apply(const V3& p) const;
};

struct PinholeCamera {
    V3 axes[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};   // in comp space
    V3 position;                                                          // comp pixels
    double distance = 0.0;                                                // zoom
    int planeWidth = 0;
    int planeHeight = 0;
    // As the host reports it: a row-vector matrix with the axes as rows and
    // the position as row 3.
    TamrelHost::HostCamera toHost() const;
};

// The comp's default camera: at the comp centre, a 50 mm lens on 36 mm film
// across the comp width, looking into the picture.
PinholeCamera DefaultCamera(int compWidth, int compHeight);
// Moved by `offset` in comp pixels.
PinholeCamera Moved(PinholeCamera camera, const V3& offset);
// Turned about its own y axis (pan) and then its own x axis (tilt), degrees.
PinholeCamera Turned(PinholeCamera camera, double panDegrees, double tiltDegrees);

// The comp point (x right, y down, z into the picture) of a GL world point.
V3 CompPoint(const PinholeCamera& camera, const V3& world);

struct ScreenPoint {
    double x, y;   // host pixels at full resolution, rows down
    double depth;  // along the camera's view axis
};
ScreenPoint Project(const PinholeCamera& camera, const V3& world, int frameWidth, int frameHeight);

struct Ray {
    V3 origin, direction;   // GL world
};
// The ray through a full-resolution pixel position.
Ray PixelRay(const PinholeCamera& camera, double x, double y, int frameWidth, int frameHeight);

struct Vertex {
    V3 p;
    double u, v;   // the mesh's texture coordinate (before the shader flips v)
};
struct Triangle {
    Vertex a, b, c;
    int surface;   // what it shows; one flat piece of the mesh per surface
};
struct Hit {
    double t;
    double u, v;
    int surface;
    const Triangle* triangle;
};
// Every triangle the ray meets in front of its origin, nearest first.
std::vector<Hit> HitsAlong(const Ray& ray, const std::vector<Triangle>& triangles);

// What a surface shows: its layer repeated by the UV scale and offset.
struct Surface {
    const TamrelHost::World* layer = nullptr;   // null: not drawn
    double scaleU = 1.0, scaleV = 1.0, offsetU = 0.0, offsetV = 0.0;
};

struct Rgba {
    double r = 0.0, g = 0.0, b = 0.0, a = 0.0;   // premultiplied, 0..1
};

struct Scene {
    PinholeCamera camera;
    int frameWidth = 0;   // full resolution
    int frameHeight = 0;
    double pixelScaleX = 1.0;   // full-resolution pixels per output pixel, across
    double pixelScaleY = 1.0;   // and down
    std::vector<Triangle> triangles;
    std::vector<Surface> surfaces;
};

// The premultiplied colour at an output pixel position (pixel centres at
// +0.5), surfaces composited far to near with nearest-texel sampling.
Rgba ColourAt(const Scene& scene, double x, double y);
// Output pixels (width x height, row by row) within 1.5 pixels of a
// projected border of the mesh (an edge of one triangle only), of its
// texture (an edge along u or v = 0 or 1), or of an outline where the
// surface turns away: there coverage is partial (multisampling) and the
// shader's texture position runs past the triangle and wraps.
std::vector<bool> EdgeMask(const Scene& scene, int width, int height);
// The colour of output pixel (x, y) when it lies away from every edge
// (`edges` from EdgeMask) and the texture around it is uniform (across the
// pixel's footprint of 1.5 pixels each way and 1.5 texels beyond), so that
// edges, antialiasing and filtering play no part; false otherwise.
bool InteriorPixel(const Scene& scene, const std::vector<bool>& edges, int width, int x, int y, Rgba& colour);

// Output pixels away from the edges where drawing the triangles farthest
// centroid first without a depth test would leave a farther triangle on
// top: a scene where only the depth test gives the right picture.
int PaintersMistakes(const Scene& scene, int width, int height);

// The output pixel as premultiplied 0..1.
Rgba OutputPixel(const TamrelHost::World& output, int x, int y);

struct Difference {
    double max = 0.0;    // 8-bit levels, premultiplied channels
    double mean = 0.0;
    int compared = 0;    // interior pixels compared
    int covered = 0;     // of them, pixels with some coverage
    int worstX = -1, worstY = -1;
};
// Compares the interior pixels of the output with the scene, every `step`
// pixels across and down.
Difference CompareInterior(const Scene& scene, const TamrelHost::World& output, int step = 1);

} // namespace MeshReference
