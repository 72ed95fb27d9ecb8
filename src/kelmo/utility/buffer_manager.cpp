/*
 * Keeps the table in a per-engine service: the first write creates the map and removing the last
 * entry drops it, so HasTable is true just while something is stored.
 */
#include "kelmo/utility/buffer_manager.h"

#include <map>
#include <optional>

#include "engine/core/engine.h"

namespace Kelmo::Utility {
namespace {

struct BufferState {
    std::optional<std::map<std::string, std::any, std::less<>>> buffer;
};

}  // namespace

void BufferManager::SetVar(const std::string& key, std::any value) {
    BufferState* s = engine::Engine::CurrentService<BufferState>();
    if (!s) return;
    if (!s->buffer) s->buffer.emplace();
    (*s->buffer)[key] = std::move(value);
}

// The pointer leads into the map itself and holds until that key is removed; a later SetVar on the
// key changes the value behind it.
const std::any* BufferManager::Find(const std::string& key) {
    BufferState* s = engine::Engine::CurrentService<BufferState>();
    if (!s || !s->buffer) return nullptr;
    auto it = s->buffer->find(key);
    return it == s->buffer->end() ? nullptr : &it->second;
}

void BufferManager::RemoveVar(const std::string& key) {
    BufferState* s = engine::Engine::CurrentService<BufferState>();
    if (!s || !s->buffer) return;
    s->buffer->erase(key);
    if (s->buffer->empty()) s->buffer.reset();
}

bool BufferManager::HasTable() {
    BufferState* s = engine::Engine::CurrentService<BufferState>();
    return s && s->buffer;
}

}  // namespace Kelmo::Utility
