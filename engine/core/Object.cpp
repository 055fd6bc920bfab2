/*
 * Ids come from one atomic counter starting at 1, so threads creating objects never share one.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<std::uint64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId++), token_(std::make_shared<LifeToken>()) {}
Object::Object(const Object&) : Object() {}
Object::~Object() {
    token_->alive = false;
}

}  // namespace engine
