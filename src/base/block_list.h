#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace fc {

// A sequence with the indexing of a vector whose insertions and removals in the middle cost what
// they touch, not the length: the elements lie in blocks of a few kilobytes, so a change moves
// the elements of one block and renumbers the blocks after it. For the long lists of records that
// take a record at the front and lose one anywhere.
//
// An index is found by a binary search over the blocks' starts, or at once when it lies in the
// block of the index found last (as in a pass from front to back). Iterators are random access
// and stay valid while no element is inserted or removed; main loop only (the look-up hint is
// kept in the list).
template <class T>
class BlockList {
    template <bool Const>
    class Iter;

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;

    BlockList() = default;
    template <std::input_iterator It>
    BlockList(It first, It last) {
        assign(first, last);
    }

    size_type size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& operator[](size_type i) {
        const auto [b, off] = locate(i);
        return blocks_[b][off];
    }
    const T& operator[](size_type i) const {
        const auto [b, off] = locate(i);
        return blocks_[b][off];
    }
    T& front() { return blocks_.front().front(); }
    const T& front() const { return blocks_.front().front(); }
    T& back() { return blocks_.back().back(); }
    const T& back() const { return blocks_.back().back(); }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size_}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    std::reverse_iterator<iterator> rbegin() { return std::reverse_iterator(end()); }
    std::reverse_iterator<iterator> rend() { return std::reverse_iterator(begin()); }
    std::reverse_iterator<const_iterator> rbegin() const { return std::reverse_iterator(end()); }
    std::reverse_iterator<const_iterator> rend() const { return std::reverse_iterator(begin()); }

    // The first index at which `pred` is false, in a list of which it holds for a front part
    // only: a binary search over the blocks, then within one.
    template <class Pred>
    size_type partitionPoint(Pred pred) const {
        const auto block =
            std::partition_point(blocks_.begin(), blocks_.end(),
                                 [&](const std::vector<T>& b) { return pred(b.back()); });
        if (block == blocks_.end()) return size_;
        return starts_[size_type(block - blocks_.begin())] +
               size_type(std::partition_point(block->begin(), block->end(), pred) - block->begin());
    }

    void clear() {
        blocks_.clear();
        starts_.clear();
        size_ = 0;
        hint_ = 0;
    }

    template <std::input_iterator It>
    void assign(It first, It last) {
        clear();
        for (; first != last; ++first) {
            if (blocks_.empty() || blocks_.back().size() == kHalf) {
                starts_.push_back(size_);
                blocks_.emplace_back().reserve(kHalf);
            }
            blocks_.back().push_back(*first);
            ++size_;
        }
    }
    void assign(size_type count, const T& value) {
        clear();
        insert(end(), count, value);
    }
    void resize(size_type count) {
        if (count < size_) {
            erase(begin() + difference_type(count), end());
        } else {
            insert(end(), count - size_, T{});
        }
    }
    void push_back(T value) { insertAt(size_, std::move(value)); }

    iterator insert(const_iterator pos, T value) {
        insertAt(pos.index_, std::move(value));
        return {this, pos.index_};
    }
    iterator insert(const_iterator pos, size_type count, const T& value) {
        for (size_type k = 0; k < count; ++k) insertAt(pos.index_ + k, T(value));
        return {this, pos.index_};
    }
    template <std::input_iterator It>
    iterator insert(const_iterator pos, It first, It last) {
        size_type at = pos.index_;
        for (; first != last; ++first) insertAt(at++, T(*first));
        return {this, pos.index_};
    }

    iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        size_type count = last.index_ - first.index_;
        while (count > 0) {
            const auto [b, off] = locate(first.index_);
            auto& block = blocks_[b];
            const size_type taken = std::min(count, block.size() - off);
            block.erase(block.begin() + difference_type(off),
                        block.begin() + difference_type(off + taken));
            size_ -= taken;
            count -= taken;
            if (block.empty()) {
                blocks_.erase(blocks_.begin() + difference_type(b));
                starts_.erase(starts_.begin() + difference_type(b));
            }
            renumber(b);
        }
        return {this, first.index_};
    }

private:
    // Blocks of at most kFull elements (about 16 kB, at least 32); a full one is split in halves.
    static constexpr size_type kFull = std::clamp<size_type>(16384 / sizeof(T), 32, 1024);
    static constexpr size_type kHalf = kFull / 2;

    // The block of index i (< size) and the place in it.
    std::pair<size_type, size_type> locate(size_type i) const {
        if (hint_ >= blocks_.size() || i < starts_[hint_] ||
            i - starts_[hint_] >= blocks_[hint_].size()) {
            hint_ =
                size_type(std::upper_bound(starts_.begin(), starts_.end(), i) - starts_.begin()) -
                1;
        }
        return {hint_, i - starts_[hint_]};
    }

    void insertAt(size_type i, T value) {
        if (blocks_.empty()) {
            starts_.push_back(0);
            blocks_.emplace_back().reserve(kHalf);
        }
        // An index at the end goes to the last block.
        const auto [b, off] =
            i == size_ ? std::pair{blocks_.size() - 1, blocks_.back().size()} : locate(i);
        auto& block = blocks_[b];
        block.insert(block.begin() + difference_type(off), std::move(value));
        ++size_;
        if (block.size() > kFull) {
            std::vector<T> upper(std::make_move_iterator(block.begin() + difference_type(kHalf)),
                                 std::make_move_iterator(block.end()));
            block.erase(block.begin() + difference_type(kHalf), block.end());
            blocks_.insert(blocks_.begin() + difference_type(b + 1), std::move(upper));
            starts_.insert(starts_.begin() + difference_type(b + 1), 0);
        }
        renumber(b + 1);
    }

    // The starts of the blocks from `from` on, after the blocks before them changed.
    void renumber(size_type from) {
        for (size_type k = std::max<size_type>(from, 1); k < blocks_.size(); ++k) {
            starts_[k] = starts_[k - 1] + blocks_[k - 1].size();
        }
        if (!starts_.empty()) starts_[0] = 0;
    }

    std::vector<std::vector<T>> blocks_;  // none empty
    std::vector<size_type> starts_;       // the index of each block's first element
    size_type size_ = 0;
    mutable size_type hint_ = 0;  // the block found last
};

template <class T>
template <bool Const>
class BlockList<T>::Iter {
    using List = std::conditional_t<Const, const BlockList, BlockList>;

public:
    using iterator_category = std::random_access_iterator_tag;
    using iterator_concept = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<Const, const T*, T*>;
    using reference = std::conditional_t<Const, const T&, T&>;

    Iter() = default;
    Iter(List* list, size_type index) : list_(list), index_(index) {}
    // A mutable iterator is also a constant one.
    operator Iter<true>() const requires(!Const) { return {list_, index_}; }

    reference operator*() const { return (*list_)[index_]; }
    pointer operator->() const { return &(*list_)[index_]; }
    reference operator[](difference_type n) const { return (*list_)[index_ + size_type(n)]; }

    Iter& operator++() {
        ++index_;
        return *this;
    }
    Iter operator++(int) {
        Iter old = *this;
        ++index_;
        return old;
    }
    Iter& operator--() {
        --index_;
        return *this;
    }
    Iter operator--(int) {
        Iter old = *this;
        --index_;
        return old;
    }
    Iter& operator+=(difference_type n) {
        index_ = size_type(difference_type(index_) + n);
        return *this;
    }
    Iter& operator-=(difference_type n) { return *this += -n; }
    friend Iter operator+(Iter it, difference_type n) { return it += n; }
    friend Iter operator+(difference_type n, Iter it) { return it += n; }
    friend Iter operator-(Iter it, difference_type n) { return it -= n; }
    friend difference_type operator-(const Iter& a, const Iter& b) {
        return difference_type(a.index_) - difference_type(b.index_);
    }
    friend bool operator==(const Iter& a, const Iter& b) { return a.index_ == b.index_; }
    friend auto operator<=>(const Iter& a, const Iter& b) { return a.index_ <=> b.index_; }

private:
    friend class BlockList;
    List* list_ = nullptr;
    size_type index_ = 0;
};

}  // namespace fc
