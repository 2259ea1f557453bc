#pragma once

// A first-in, first-out container that keeps at most `maxCount` of the newest elements.
// Removing clears the head slot instead of shifting the storage; the dead slots in front are
// reclaimed only when the storage holds more than 50 slots and over a quarter of them are dead,
// so the cost of shifting is spread over many operations.

#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace fc {

template <class T>
struct Queue {
    // Slots before `head` are empty; the slots from `head` on hold the elements, oldest first.
    std::vector<std::optional<T>> array;
    std::size_t head = 0;
    std::size_t maxCount = 0;

    explicit Queue(std::size_t maxCount) : maxCount(maxCount) {}

    // Appends the element; when that makes one too many, the oldest is dropped.
    void enqueue(T element) {
        array.emplace_back(std::move(element));
        if (count() > maxCount) {
            array[head].reset();
            ++head;
        }
        compactIfSparse();
    }

    // The oldest element, removed; nothing when the queue is empty.
    std::optional<T> dequeue() {
        if (head >= array.size()) return std::nullopt;
        std::optional<T> element = std::move(array[head]);
        array[head].reset();
        ++head;
        compactIfSparse();
        return element;
    }

    // The oldest element, left in place; nullptr when the queue is empty.
    const T* front() const { return isEmpty() ? nullptr : &*array[head]; }

    std::size_t count() const { return array.size() - head; }
    bool isEmpty() const { return count() == 0; }

    void removeAll() {
        array.clear();
        head = 0;
    }

    // Iterates the elements from the oldest to the newest.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        reference operator*() const { return **slot_; }
        pointer operator->() const { return &**slot_; }
        const_iterator& operator++() {
            ++slot_;
            return *this;
        }
        const_iterator operator++(int) {
            auto before = *this;
            ++slot_;
            return before;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

    private:
        friend struct Queue;
        using Slot = typename std::vector<std::optional<T>>::const_iterator;
        explicit const_iterator(Slot slot) : slot_(slot) {}
        Slot slot_{};
    };

    const_iterator begin() const {
        return const_iterator(array.begin() + static_cast<std::ptrdiff_t>(head));
    }
    const_iterator end() const { return const_iterator(array.end()); }

private:
    void compactIfSparse() {
        if (array.size() > 50 &&
            static_cast<double>(head) / static_cast<double>(array.size()) > 0.25) {
            array.erase(array.begin(), array.begin() + static_cast<std::ptrdiff_t>(head));
            head = 0;
        }
    }
};

}  // namespace fc
