// What a test build hangs into the window's loop: a descriptor to wait on, its
// service when it is readable, and word of each frame shown. The shipped
// program has none.
#pragma once

#include <functional>
#include <memory>

namespace win {

class WindowView;

class WindowHook {
public:
    virtual ~WindowHook() = default;
    virtual int fd() const = 0;  // -1: nothing to wait on
    virtual void service() = 0;
    virtual void frameShown() = 0;
};

using HookFactory = std::function<std::unique_ptr<WindowHook>(WindowView&)>;

}  // namespace win
