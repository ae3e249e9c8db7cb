// A trail component: a ribbon of fixed width left behind an object as it moves.
#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/RibbonMesh.h"
#include "platform/engine/Vec.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tt {

class Trail {
public:
    Trail();

    // Settings, read from the screen file.
    // Width of the ribbon in design pixels.
    float width = 24;
    // Colours from the head (where the object is) to the tail (where it was longest ago), evenly
    // spread along the trail's length.
    std::vector<Color> colors{Color{}};
    // Seconds each point of the trail lasts; 0 keeps them for as long as the object lives.
    float lifetime = 0;
    // The object must move this many design pixels before the trail takes a new point.
    float minDistance = 3;

    // A trail with the same settings and nothing drawn yet: what a copied object starts with.
    std::unique_ptr<Trail> CopySettings() const;

    // Called once a frame with where the object is now (design pixels) and the app's time.
    void Follow(Vec2 at, double now);

    // Head colour first, tail colour last; the stops in between go.
    void SetColors(Color start, Color end);

    // Oldest first.
    const std::vector<Vec2>& points() const { return points_; }
    // Whether the last Follow changed what is drawn, or the trail is fading and soon will.
    bool Changing() const { return changed_ || (lifetime > 0 && !points_.empty()); }
    // Whether every colour is fully opaque, so the ribbon can be drawn without blending.
    bool Opaque() const;
    // The ribbon's triangles; built again only after the points or the settings have changed.
    const Mesh& Triangles() const;
    // The triangles made afresh and not kept, for a trail drawn once into a layer.
    Mesh MakeTriangles() const;
    // Lets go of the kept triangles, and of all but the points: a settled stroke keeps only
    // what it is drawn from.
    void ForgetTriangles();
    // The box the triangles cover; read after Triangles().
    const MeshBounds& Bounds() const { return meshBounds_; }
    // A number of this trail's own, never given to another one in the run.
    std::uint64_t serial() const { return serial_; }
    // Grows whenever the triangles change; read after Triangles().
    std::uint64_t revision() const { return revision_; }
    // Whether the trail has stayed as it is since `seconds` before `now`.
    bool StillSince(double now, double seconds) const { return now - changedAt_ >= seconds; }

private:
    void Changed(double now);

    std::vector<Vec2> points_;
    // When each point was taken, while points fade (lifetime above 0).
    std::vector<double> born_;
    // Where the trail last took a point, even one that has faded since: a still object's trail
    // fades away and is not begun again where it stands.
    Vec2 last_;
    bool hasLast_ = false;
    bool changed_ = false;
    double changedAt_ = 0;
    std::uint64_t serial_;
    mutable std::uint64_t revision_ = 0;

    // What the triangles were built from, to know when they are out of date.
    mutable Mesh mesh_;
    mutable MeshBounds meshBounds_;
    mutable bool meshValid_ = false;
    mutable float meshWidth_ = 0;
    mutable std::vector<Color> meshColors_;
};

}  // namespace tt
