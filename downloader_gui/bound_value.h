#pragma once

#include <functional>
#include <utility>

// A value that a widget of the form shows and edits, read and written by name: reading it
// gives what the widget holds at that moment, writing it shows the value at once. The widget
// holds it; this only reads and writes it there. UI thread only.
template <typename T> class BoundValue {
public:
    BoundValue(std::function<T()> read, std::function<void(const T &)> write)
        : read_(std::move(read)), write_(std::move(write))
    {}

    T get() const { return read_(); }
    void set(const T &value) const { write_(value); }

private:
    std::function<T()> read_;
    std::function<void(const T &)> write_;
};
