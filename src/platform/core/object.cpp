/*
 * Numbers objects from 1 upward and clears the shared anchor on destruction, which empties every
 * Ref.
 */
#include "platform/core/object.h"

namespace platform {
namespace {
uint64_t gNextId = 1;
}

Object::Object() : id(gNextId++), anchor(std::make_shared<detail::Anchor>()) { anchor->object = this; }

Object::~Object() { anchor->object = nullptr; }

}  // namespace platform
