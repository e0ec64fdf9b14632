#pragma once

#include <functional>
#include <utility>
#include <vector>

// A value that widgets show and edit: writing it updates every widget bound to it at once.
// UI thread only.
template <typename T> class BoundValue {
public:
    explicit BoundValue(T initial = {}) : value_(std::move(initial)) {}

    const T &get() const { return value_; }

    void set(const T &value)
    {
        value_ = value;
        for (const auto &show : widgets_)
            show(value_);
    }

    // `show` is called with every new value; a widget that wrote the value itself gets
    // it back and should leave itself alone when it already shows it.
    void bind(std::function<void(const T &)> show)
    {
        show(value_);
        widgets_.push_back(std::move(show));
    }

private:
    T value_;
    std::vector<std::function<void(const T &)>> widgets_;
};
