// BufferManager: a key/value table of values of any type, for the running framework. Each engine
// has its own table (the one of Engine::Current()); with no current engine there is none: writes
// are dropped and reads give the default.
#pragma once

#include <any>
#include <string>
#include <string_view>

namespace Kelmo::Utility {

class BufferManager {
public:
    static void SetVar(const std::string& key, std::any value);
    // The stored value when the key is there and holds a T, else defVar.
    template <class T>
    static T GetVar(const std::string& key, T defVar = T{}) {
        const std::any* v = Find(key);
        if (!v) return defVar;
        if (const T* t = std::any_cast<T>(v)) return *t;
        return defVar;
    }
    static void RemoveVar(const std::string& key);
    static bool HasTable();

private:
    static const std::any* Find(const std::string& key);
};

}  // namespace Kelmo::Utility
