/*
 * Works out on the CPU what a textured mesh should look like through the host's camera and
 * measures how far a rendered picture is from that. A pixel becomes a ray, the ray gives hits
 * sorted from near to far, and the hits' texels are blended from back to front into a
 * premultiplied colour. Pixels near outlines or texture changes depend on rasterising and
 * filtering, so EdgeMask and InteriorPixel sort them out before CompareInterior compares the rest.
 */
#include "camera/MeshReference.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace MeshReference {

// Angles are in radians. A positive one turns y towards z: 90 degrees takes (0, 1, 0) to (0, 0,
// 1).
V3 RotateX(const V3& p, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
}

// Turns z towards x: 90 degrees takes (0, 0, 1) to (1, 0, 0).
V3 RotateY(const V3& p, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}

// Turns x towards y: 90 degrees takes (1, 0, 0) to (0, 1, 0).
V3 RotateZ(const V3& p, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

// The order is part of the result: scale, turn about z, y and x, then move. With an x scale of 2,
// 90 degrees about z and a position of (10, 0, 0), the point (1, 0, 0) goes to (2, 0, 0), (0, 2,
// 0) and (10, 2, 0).
V3 Placement::apply(const V3& p) const
{
    const double toRadians = M_PI / 180.0;
    V3 q{p.x * scale.x, p.y * scale.y, p.z * scale.z};
    q = RotateZ(q, rotationDegrees.z * toRadians);
    q = RotateY(q, rotationDegrees.y * toRadians);
    q = RotateX(q, rotationDegrees.x * toRadians);
    return q + position;
}

// The host's matrix holds the camera's axes in its first three rows and its position in the
// fourth, the layout for row vectors.
TamrelHost::HostCamera PinholeCamera::toHost() const
{
    TamrelHost::HostCamera host;
    for (int r = 0; r < 3; ++r) {
        host.matrix.mat[r][0] = axes[r].x;
        host.matrix.mat[r][1] = axes[r].y;
        host.matrix.mat[r][2] = axes[r].z;
        host.matrix.mat[r][3] = 0.0;
    }
    host.matrix.mat[3][0] = position.x;
    host.matrix.mat[3][1] = position.y;
    host.matrix.mat[3][2] = position.z;
    host.matrix.mat[3][3] = 1.0;
    host.distance = distance;
    host.planeWidth = planeWidth;
    host.planeHeight = planeHeight;
    return host;
}

// Places the camera so that the comp's plane z = 0 is seen at one pixel per unit: for 640x360 the
// distance is about 888.9 and the position (320, 180, -888.9).
PinholeCamera DefaultCamera(int compWidth, int compHeight)
{
    PinholeCamera camera;
    camera.distance = compWidth * 50.0 / 36.0;
    camera.position = {compWidth * 0.5, compHeight * 0.5, -camera.distance};
    camera.planeWidth = compWidth;
    camera.planeHeight = compHeight;
    return camera;
}

// The offset is in comp space, where y points down and z away from the viewer, so a negative y
// raises the camera.
PinholeCamera Moved(PinholeCamera camera, const V3& offset)
{
    camera.position = camera.position + offset;
    return camera;
}

// Turns the camera on the spot, first about its own y axis, then about the x axis that results.
// Positive pan swings the view towards the camera's -x, positive tilt towards its +y, which is
// down. The axes stay orthonormal, and Project relies on that.
PinholeCamera Turned(PinholeCamera camera, double panDegrees, double tiltDegrees)
{
    const double pan = panDegrees * M_PI / 180.0, tilt = tiltDegrees * M_PI / 180.0;
    const V3 x = camera.axes[0], y = camera.axes[1], z = camera.axes[2];
    const V3 x1 = x * std::cos(pan) + z * std::sin(pan);
    const V3 z1 = x * -std::sin(pan) + z * std::cos(pan);
    camera.axes[0] = x1;
    // Uses the panned z axis; the old one would leave the axes no longer at right angles.
    camera.axes[1] = y * std::cos(tilt) - z1 * std::sin(tilt);
    camera.axes[2] = y * std::sin(tilt) + z1 * std::cos(tilt);
    return camera;
}

// From GL world space (origin in the comp's middle, y up, z towards the viewer) to comp space
// (origin at the top left, y down, z away). In a 640x360 comp (100, 50, 0) becomes (420, 130, 0).
V3 CompPoint(const PinholeCamera& camera, const V3& world)
{
    return {world.x + camera.planeWidth * 0.5, camera.planeHeight * 0.5 - world.y, -world.z};
}

// The depth returned is the distance along the view axis, not along the ray. A point at depth 0
// would divide by zero, and one behind the camera would come out mirrored, so callers keep points
// in front.
ScreenPoint Project(const PinholeCamera& camera, const V3& world, int frameWidth, int frameHeight)
{
    const V3 d = CompPoint(camera, world) - camera.position;
    // Since the axes are orthonormal, three dot products do the work of inverting the camera
    // matrix.
    const V3 q{Dot(d, camera.axes[0]), Dot(d, camera.axes[1]), Dot(d, camera.axes[2])};
    return {camera.distance * q.x / q.z + frameWidth * 0.5, camera.distance * q.y / q.z + frameHeight * 0.5, q.z};
}

// The reverse of Project, in GL world space. The direction is not normalised: its part along the
// view axis is 1, so the parameter t of a hit equals the depth that Project gives for the same
// point.
Ray PixelRay(const PinholeCamera& camera, double x, double y, int frameWidth, int frameHeight)
{
    const double qx = (x - frameWidth * 0.5) / camera.distance;
    const double qy = (y - frameHeight * 0.5) / camera.distance;
    const V3 dir = camera.axes[0] * qx + camera.axes[1] * qy + camera.axes[2];
    Ray ray;
    // The origin is a point and needs the shift to the comp's middle; the direction below only has
    // y and z negated.
    ray.origin = {camera.position.x - camera.planeWidth * 0.5, camera.planeHeight * 0.5 - camera.position.y,
                  -camera.position.z};
    ray.direction = {dir.x, -dir.y, -dir.z};
    return ray;
}

// Returns the hits from near to far. Each hit points into the vector passed in, so its triangle
// may be read only while that vector lives.
std::vector<Hit> HitsAlong(const Ray& ray, const std::vector<Triangle>& triangles)
{
    std::vector<Hit> hits;
    for (const Triangle& tri : triangles) {
        // Moller-Trumbore, both sides.
        const V3 e1 = tri.b.p - tri.a.p;
        const V3 e2 = tri.c.p - tri.a.p;
        const V3 p = Cross(ray.direction, e2);
        const double det = Dot(e1, p);
        // Close to zero means that the ray runs along the triangle's plane or that the triangle
        // has no area. The sign is not looked at, so back faces count as hits.
        if (std::fabs(det) < 1e-12)
            continue;
        const double inv = 1.0 / det;
        const V3 s = ray.origin - tri.a.p;
        // b1 and b2 are the weights of corners b and c, and b0 below is what remains for a. The
        // point lies inside when none of the three is negative.
        const double b1 = Dot(s, p) * inv;
        if (b1 < 0.0 || b1 > 1.0)
            continue;
        const V3 q = Cross(s, e1);
        const double b2 = Dot(ray.direction, q) * inv;
        if (b2 < 0.0 || b1 + b2 > 1.0)
            continue;
        const double t = Dot(e2, q) * inv;
        // Drops hits behind the camera or at its position.
        if (t <= 1e-9)
            continue;
        const double b0 = 1.0 - b1 - b2;
        hits.push_back({t, b0 * tri.a.u + b1 * tri.b.u + b2 * tri.c.u, b0 * tri.a.v + b1 * tri.b.v + b2 * tri.c.v,
                        tri.surface, &tri});
    }
    // Hits at equal depth keep the order of the triangle list.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.t < b.t; });
    return hits;
}

namespace {

// Keeps the fraction for negative values as well: -0.25 becomes 0.75 and 1.0 becomes 0.
double Wrap(double value) { return value - std::floor(value); }

// The layer's texel under a texture position (s, t), t = 0 at host row 0,
// premultiplied.
Rgba Texel(const TamrelHost::World& layer, double s, double t)
{
    // Rounding can make Wrap return exactly 1.0 for a tiny negative value, which would index one
    // past the last column; the clamp catches that. In a layer 4 wide, 0.3 falls in column 1.
    const int x = std::min(layer.width() - 1, std::max(0, static_cast<int>(std::floor(Wrap(s) * layer.width()))));
    const int y = std::min(layer.height() - 1, std::max(0, static_cast<int>(std::floor(Wrap(t) * layer.height()))));
    const TamrelHost::Rgba c = layer.get(x, y);
    return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

// The shader's texture position of a hit.
void TexturePosition(const Hit& hit, const Surface& surface, double& s, double& t)
{
    // Scaling comes before the offset, so the offset is not scaled. Below, v is turned over first
    // because v = 1 is the layer's top row.
    s = hit.u * surface.scaleU + surface.offsetU;
    t = (1.0 - hit.v) * surface.scaleV + surface.offsetV;
}

bool Same(const Rgba& a, const Rgba& b)
{
    return std::fabs(a.r - b.r) < 1e-9 && std::fabs(a.g - b.g) < 1e-9 && std::fabs(a.b - b.b) < 1e-9 &&
           std::fabs(a.a - b.a) < 1e-9;
}

// Null for a surface index out of range or a surface without a layer; callers skip such a hit as
// if it were not there.
const Surface* SurfaceOf(const Scene& scene, const Hit& hit)
{
    if (hit.surface < 0 || hit.surface >= static_cast<int>(scene.surfaces.size()))
        return nullptr;
    const Surface& surface = scene.surfaces[static_cast<size_t>(hit.surface)];
    return surface.layer ? &surface : nullptr;
}

// Takes a position in output pixels and scales it to the frame the camera works in: at a pixel
// scale of 2, output x = 10.5 is frame x = 21.
std::vector<Hit> HitsAt(const Scene& scene, double x, double y)
{
    const Ray ray = PixelRay(scene.camera, x * scene.pixelScaleX, y * scene.pixelScaleY, scene.frameWidth,
                             scene.frameHeight);
    return HitsAlong(ray, scene.triangles);
}

} // namespace

namespace {

Rgba Composite(const Scene& scene, const std::vector<Hit>& hits)
{
    Rgba result;
    // Starts from the farthest hit, since each nearer one is laid over what is already there.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        const Surface* surface = SurfaceOf(scene, *it);
        if (!surface)
            continue;
        double s, t;
        TexturePosition(*it, *surface, s, t);
        const Rgba c = Texel(*surface->layer, s, t);
        // The usual premultiplied "over": half transparent red (0.5, 0, 0, 0.5) on opaque blue (0,
        // 0, 1, 1) gives (0.5, 0, 0.5, 1).
        result = {c.r + result.r * (1.0 - c.a), c.g + result.g * (1.0 - c.a), c.b + result.b * (1.0 - c.a),
                  c.a + result.a * (1.0 - c.a)};
    }
    return result;
}

} // namespace

// Expects a position, not a pixel index: the centre of pixel 3 is 3.5.
Rgba ColourAt(const Scene& scene, double x, double y)
{
    return Composite(scene, HitsAt(scene, x, y));
}

namespace {

// Position and texture coordinates together, compared exactly. Two vertices at one place with
// different coordinates stay apart, so a texture seam counts as a border.
typedef std::array<double, 5> VertexKey;

VertexKey KeyOf(const Vertex& v) { return {v.p.x, v.p.y, v.p.z, v.u, v.v}; }

// Undoes the scaling that HitsAt applies, to give a point in output pixels.
ScreenPoint OutputPoint(const Scene& scene, const V3& p)
{
    ScreenPoint s = Project(scene.camera, p, scene.frameWidth, scene.frameHeight);
    s.x /= scene.pixelScaleX;
    s.y /= scene.pixelScaleY;
    return s;
}

// Both ends on one border of the texture: past the edge the wrapped texture
// position jumps to the opposite border.
bool OnTextureBorder(const Vertex& a, const Vertex& b)
{
    // Both ends have to lie on the same border. An edge from u = 0 to u = 1 crosses the texture
    // and does not count for u.
    for (double border : {0.0, 1.0})
        if ((a.u == border && b.u == border) || (a.v == border && b.v == border))
            return true;
    return false;
}

// Positive on one side of the line from a to b, negative on the other and 0 on it. With a = (0,
// 0), b = (1, 0) and p = (0, 1) it is 1.
double Side(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

} // namespace

std::vector<bool> EdgeMask(const Scene& scene, int width, int height)
{
    // Each edge with the triangles that share it (same end vertices) and
    // their third corners.
    struct Shared {
        const Vertex* a;
        const Vertex* b;
        std::vector<const Vertex*> thirds;
    };
    std::map<std::pair<VertexKey, VertexKey>, Shared> edgeMap;
    for (const Triangle& tri : scene.triangles) {
        const Vertex* corners[3] = {&tri.a, &tri.b, &tri.c};
        for (int i = 0; i < 3; ++i) {
            const Vertex* a = corners[i];
            const Vertex* b = corners[(i + 1) % 3];
            VertexKey ka = KeyOf(*a), kb = KeyOf(*b);
            // Neighbouring triangles often run along a shared edge in opposite directions;
            // ordering the ends gives both the same key.
            if (kb < ka) {
                std::swap(ka, kb);
                std::swap(a, b);
            }
            Shared& shared = edgeMap[{ka, kb}];
            shared.a = a;
            shared.b = b;
            shared.thirds.push_back(corners[(i + 2) % 3]);
        }
    }

    std::vector<bool> mask(static_cast<size_t>(width) * static_cast<size_t>(height), false);
    const double margin = 1.5;
    for (const auto& entry : edgeMap) {
        const Shared& shared = entry.second;
        const ScreenPoint a = OutputPoint(scene, shared.a->p);
        const ScreenPoint b = OutputPoint(scene, shared.b->p);
        // An edge inside a smooth stretch of surface (two triangles on
        // either side of it on screen) changes nothing; a border of the
        // mesh or of its texture, or an outline where the surface turns
        // away, does.
        if (shared.thirds.size() == 2 && !OnTextureBorder(*shared.a, *shared.b)) {
            // Opposite signs mean that the triangles lie on either side of the edge on screen.
            // Equal signs mean that the surface folds back there, so the edge is an outline and
            // gets marked.
            const double s0 = Side(a, b, OutputPoint(scene, shared.thirds[0]->p));
            const double s1 = Side(a, b, OutputPoint(scene, shared.thirds[1]->p));
            if (s0 * s1 < 0.0)
                continue;
        }
        // The box only limits the search and is a little generous, as centres sit at half pixels.
        // For an edge outside the picture the clamped range is empty.
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - margin - 1)));
        const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + margin)));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - margin - 1)));
        const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + margin)));
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double length2 = ex * ex + ey * ey;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double px = x + 0.5 - a.x, py = y + 0.5 - a.y;
                // The nearest point of the edge, held between its ends. An edge seen end on has no
                // length on screen and is treated as a point, which avoids dividing by zero.
                const double t = length2 > 0 ? std::max(0.0, std::min(1.0, (px * ex + py * ey) / length2)) : 0.0;
                const double dx = px - t * ex, dy = py - t * ey;
                if (dx * dx + dy * dy <= margin * margin)
                    mask[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = true;
            }
    }
    return mask;
}

namespace {

// The texture coordinate where a ray meets the plane of a triangle, inside
// the triangle or not (its interpolation carried on past the edges).
bool CoordinateOnPlane(const Triangle& tri, const Ray& ray, double& u, double& v)
{
    // The same solution as in HitsAlong but without the inside tests, so weights may go below 0 or
    // above 1: with b1 = 1.2 between u = 0 and u = 1 the result is 1.2.
    const V3 e1 = tri.b.p - tri.a.p;
    const V3 e2 = tri.c.p - tri.a.p;
    const V3 p = Cross(ray.direction, e2);
    const double det = Dot(e1, p);
    if (std::fabs(det) < 1e-12)
        return false;
    const V3 s = ray.origin - tri.a.p;
    const double b1 = Dot(s, p) / det;
    const double b2 = Dot(ray.direction, Cross(s, e1)) / det;
    const double b0 = 1.0 - b1 - b2;
    u = b0 * tri.a.u + b1 * tri.b.u + b2 * tri.c.u;
    v = b0 * tri.a.v + b1 * tri.b.v + b2 * tri.c.v;
    return true;
}

} // namespace

// `width` must be the one the mask was built with. The colour is written before the texture
// checks, so it is meant to be used only when the result is true.
bool InteriorPixel(const Scene& scene, const std::vector<bool>& edges, int width, int x, int y, Rgba& colour)
{
    if (edges[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)])
        return false;
    const double cx = x + 0.5, cy = y + 0.5;
    const std::vector<Hit> hits = HitsAt(scene, cx, cy);
    colour = Composite(scene, hits);
    // Hits behind the front one matter too, because they may show through a transparent layer. A
    // pixel without hits passes and stands for the background.
    for (const Hit& hit : hits) {
        const Surface* surface = SurfaceOf(scene, hit);
        if (!surface)
            continue;
        double s, t;
        TexturePosition(hit, *surface, s, t);
        const Rgba centre = Texel(*surface->layer, s, t);
        // One and a half texels as a fraction of the texture: 0.015 for a layer 100 wide.
        const double ds = 1.5 / surface->layer->width(), dt = 1.5 / surface->layer->height();
        for (double dy : {-1.5, 0.0, 1.5})
            for (double dx : {-1.5, 0.0, 1.5}) {
                // The texture under the pixel's footprint, on this triangle's plane.
                Hit around = hit;
                // Nine rays cover the pixel and its surroundings, and each reads nine texels
                // below. If one of these 81 differs from the centre, filtering could blend colours
                // and the pixel is turned down.
                const Ray ray = PixelRay(scene.camera, (cx + dx) * scene.pixelScaleX, (cy + dy) * scene.pixelScaleY,
                                         scene.frameWidth, scene.frameHeight);
                if (!CoordinateOnPlane(*hit.triangle, ray, around.u, around.v))
                    return false;
                double s2, t2;
                TexturePosition(around, *surface, s2, t2);
                // And the texels that filtering reads beyond it.
                for (double oy : {-dt, 0.0, dt})
                    for (double ox : {-ds, 0.0, ds})
                        if (!Same(Texel(*surface->layer, s2 + ox, t2 + oy), centre))
                            return false;
            }
    }
    return true;
}

// Counts the pixels that come out wrong when triangles are drawn far to near by their centres with
// no depth test, which shows whether a scene really needs one.
int PaintersMistakes(const Scene& scene, int width, int height)
{
    std::vector<std::pair<double, size_t>> order;
    for (size_t i = 0; i < scene.triangles.size(); ++i) {
        const Triangle& t = scene.triangles[i];
        const V3 centroid = (t.a.p + t.b.p + t.c.p) * (1.0 / 3.0);
        order.push_back({Project(scene.camera, centroid, scene.frameWidth, scene.frameHeight).depth, i});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const std::pair<double, size_t>& a, const std::pair<double, size_t>& b) {
                         // Farthest first; triangles of equal depth keep their order in the scene.
                         return a.first > b.first;
                     });
    const std::vector<bool> edges = EdgeMask(scene, width, height);
    int mistakes = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (edges[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)])
                continue;
            const Ray ray = PixelRay(scene.camera, (x + 0.5) * scene.pixelScaleX, (y + 0.5) * scene.pixelScaleY,
                                     scene.frameWidth, scene.frameHeight);
            // Stays -1 where nothing is drawn, which cannot exceed a real depth.
            double paintedDepth = -1.0;
            for (const auto& o : order) {
                // The one-triangle vector is gone after this statement, so only the hit's t may be
                // used, not its triangle pointer.
                const std::vector<Hit> hit = HitsAlong(ray, {scene.triangles[o.second]});
                if (!hit.empty())
                    paintedDepth = hit.front().t;   // the last one drawn stays
            }
            // The front hit is what should be visible. A pixel is wrong when the painted depth is
            // more than 1 behind it: 900 against 880 counts, 880.5 does not.
            const std::vector<Hit> hits = HitsAlong(ray, scene.triangles);
            if (!hits.empty() && paintedDepth > hits.front().t + 1.0)
                ++mistakes;
        }
    return mistakes;
}

// Multiplies by alpha to match Composite. Where alpha is 0 the colour left in the pixel no longer
// matters.
Rgba OutputPixel(const TamrelHost::World& output, int x, int y)
{
    const TamrelHost::Rgba c = output.get(x, y);
    return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

// Compares every `step`-th pixel in both directions; a step below 1 is taken as 1.
Difference CompareInterior(const Scene& scene, const TamrelHost::World& output, int step)
{
    step = std::max(1, step);
    Difference d;
    double sum = 0.0;
    int channels = 0;
    const std::vector<bool> edges = EdgeMask(scene, output.width(), output.height());
    for (int y = 0; y < output.height(); y += step)
        for (int x = 0; x < output.width(); x += step) {
            Rgba want;
            // A rejected pixel enters none of the figures, so `compared` tells how much the result
            // rests on.
            if (!InteriorPixel(scene, edges, output.width(), x, y, want))
                continue;
            const Rgba got = OutputPixel(output, x, y);
            ++d.compared;
            // Counts pixels where the mesh should show, so that a match made of empty background
            // alone can be noticed.
            if (want.a > 0.0)
                ++d.covered;
            for (double diff : {got.r - want.r, got.g - want.g, got.b - want.b, got.a - want.a}) {
                // On the scale of 8-bit levels: a difference of 0.01 is 2.55.
                const double levels = std::fabs(diff) * 255.0;
                // Only a larger difference replaces the worst one, so of equal ones the first in
                // reading order is reported.
                if (levels > d.max) {
                    d.max = levels;
                    d.worstX = x;
                    d.worstY = y;
                }
                sum += levels;
                ++channels;
            }
        }
    // The mean is over channels, four per pixel. With nothing compared it is left alone rather
    // than divided by zero.
    if (channels)
        d.mean = sum / channels;
    return d;
}

} // namespace MeshReference
