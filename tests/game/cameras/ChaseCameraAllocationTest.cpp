#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/render/ParticleSystem.h"
#include "tests/game/cameras/ChaseCameraFixture.h"

// Counts heap allocations made through operator new while a test asks for it; the rest of the
// binary allocates as usual.
namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Every form, so that no block is made by one allocator and freed by another.
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace game::test {
namespace {

/// Heap allocations made by `frames` runs of the camera's frame update.
long AllocationsOf(ChaseCameraController& cam, int frames) {
    allocations = 0;
    counting = true;
    for (int i = 0; i < frames; ++i) cam.LateUpdate();
    counting = false;
    return allocations.load();
}

TEST_F(ChaseCameraTest, TheFrameUpdateAllocatesNothing) {
    struct Case {
        float speed;  // standing, rolling, and fast enough for the wind
    } cases[] = {{1}, {8}, {30}};
    // The effect's particle buffer grows with its first streaks; that is the effect's own
    // start-up, not the camera's, so it is grown once here.
    rig.wind->Emit(rig.wind->maxParticles);
    rig.wind->Clear();
    for (const Case& c : cases) {
        Drive({0, 0, c.speed});
        cam->SetEnabled(true);
        Frames(3);
        // From here only the measured calls see the fingers, so the first finger the camera
        // ever takes arrives inside them.
        cam->SetEnabled(false);
        // Fingers that go down, drag and lift, over and over, while the collision is active.
        Frame([] { engine::Input::InjectTouchDown(1, {500, 500}); });
        Frame([] {
            engine::Input::InjectTouchMove(1, {540, 520});
            engine::Input::InjectTouchDown(2, {300, 300});
        });
        rig.collision->isOverlap = 1;
        for (int round = 0; round < 3; ++round) {
            cam->previousTouchPoints.clear();
            cam->previousTouchPoints.push_back({1, {500, 500}});
            EXPECT_EQ(AllocationsOf(*cam, 10), 0) << "at " << c.speed;
        }
        EXPECT_EQ(cam->previousTouchPoints.size(), 2u) << "the new finger was taken";
        Frame([] {
            engine::Input::InjectTouchUp(1, {540, 520});
            engine::Input::InjectTouchUp(2, {300, 300});
        });
        rig.collision->isOverlap = 0;
        EXPECT_EQ(AllocationsOf(*cam, 10), 0) << "lifting, at " << c.speed;
        EXPECT_TRUE(cam->previousTouchPoints.empty());
    }
}

}  // namespace
}  // namespace game::test
