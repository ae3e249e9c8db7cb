// The main camera: an orthographic view of the world plane z = 0, and ray and plane geometry.
#pragma once

#include "platform/engine/Vec.h"

#include <optional>

namespace tt {

// A half line from `origin` along `direction` (not necessarily of unit length).
struct Ray {
    Vec3 origin;
    Vec3 direction;
};

// The points p with normal·p + distance = 0.
struct Plane {
    Vec3 normal;
    float distance = 0;
};

// The plane through `point` square to `normal`.
inline Plane PlaneThrough(Vec3 normal, Vec3 point)
{
    return {normal, -(normal.x * point.x + normal.y * point.y + normal.z * point.z)};
}

// World units: one unit is 108 design pixels, so the 1920 x 1080 design space spans
// 17.78 x 10 units. The world origin is at the centre of the design space, world x points
// right and world y up (design y points down). The camera sits at z = -10 and looks along +z,
// so the rays it casts go towards +z and meet the plane z = 0 in front of it.
class Camera {
public:
    static constexpr float kPixelsPerUnit = 108;
    static constexpr float kDesignWidth = 1920;
    static constexpr float kDesignHeight = 1080;
    static constexpr float kCameraZ = -10;

    // The world point under a design pixel, at depth `z`.
    Vec3 ScreenToWorld(Vec2 designPixel, float z = 0) const;
    // The design pixel a world point is seen at (depth plays no part in an orthographic view).
    Vec2 WorldToScreen(Vec3 world) const;
    // The way the camera looks.
    Vec3 Forward() const { return {0, 0, 1}; }
    // The ray from the camera's near plane through a design pixel, along +z.
    Ray ScreenPointToRay(Vec2 designPixel) const;

    // Where the ray meets the plane; none when the ray runs parallel to it or the plane lies
    // behind the ray's origin.
    static std::optional<Vec3> Intersect(const Ray& ray, const Plane& plane);
};

}  // namespace tt
