// Conversions between design pixels and the world, and ray-plane intersection.
#include "platform/engine/Camera.h"

#include <cmath>

namespace tt {

namespace {

// A ray whose direction leans less than this (as a cosine) towards the plane's normal counts as
// parallel to the plane.
constexpr float kParallel = 1e-6f;

float Dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Length(Vec3 a)
{
    return std::sqrt(Dot(a, a));
}

}  // namespace

Vec3 Camera::ScreenToWorld(Vec2 designPixel, float z) const
{
    return {(designPixel.x - kDesignWidth / 2) / kPixelsPerUnit,
            (kDesignHeight / 2 - designPixel.y) / kPixelsPerUnit, z};
}

Vec2 Camera::WorldToScreen(Vec3 world) const
{
    return {kDesignWidth / 2 + world.x * kPixelsPerUnit, kDesignHeight / 2 - world.y * kPixelsPerUnit};
}

Ray Camera::ScreenPointToRay(Vec2 designPixel) const
{
    return {ScreenToWorld(designPixel, kCameraZ), {0, 0, 1}};
}

std::optional<Vec3> Camera::Intersect(const Ray& ray, const Plane& plane)
{
    const float along = Dot(plane.normal, ray.direction);
    if (std::fabs(along) <= kParallel * Length(plane.normal) * Length(ray.direction)) return std::nullopt;
    const float t = -(Dot(plane.normal, ray.origin) + plane.distance) / along;
    if (t < 0) return std::nullopt;
    return Vec3{ray.origin.x + ray.direction.x * t, ray.origin.y + ray.direction.y * t,
                ray.origin.z + ray.direction.z * t};
}

}  // namespace tt
