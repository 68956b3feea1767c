#pragma once
#include <new>

// Doubly linked list of separately allocated element records, addressed by
// position through a movable cursor. There is no head or tail: every position
// is reached by walking from the cursor, so walking in increasing order (or
// appending while the cursor sits at the end) costs one step per call.
template <typename T>
class TZ_List3 {
public:
    struct Node {
        Node* next;
        Node* prev;
        T* element;
    };

    // Comparator of the selection sort: non-zero when the candidate is to come
    // before the current best.
    typedef int (*Comparator)(const T* candidate, const T* best);

    TZ_List3() = default;
    ~TZ_List3() { Clear(); }
    TZ_List3(const TZ_List3&) = delete;
    TZ_List3& operator=(const TZ_List3&) = delete;

    int Count() const { return count; }
    int CursorIndex() const { return cursorIndex; }

    // Appends a copy; the new position, or -1 when memory runs out.
    int Add(const T& e)
    {
        T* element = Append();
        if (!element)
            return -1;
        *element = e;
        return cursorIndex;
    }

    // Appends a default-constructed element for the caller to fill.
    T* AddNew() { return Append(); }

    // A new element before position i, or at the end when i is at or past it.
    T* Insert(int i)
    {
        if (count == 0)
            return Append();
        WalkTo(i);
        Node* node = NewNode();
        if (!node)
            return nullptr;
        if (i < count) {
            node->next = cursor;
            node->prev = cursor->prev;
            if (cursor->prev)
                cursor->prev->next = node;
            cursor->prev = node;
            ++count;
            ++cursorIndex;
        } else {
            node->prev = cursor;
            node->next = nullptr;
            cursor->next = node;
            ++count;
        }
        return node->element;
    }

    // The element at i after walking there (a position past the end gives the
    // last, a negative one the first); the scratch record when empty.
    T* Item(int i)
    {
        WalkTo(i);
        return cursor ? cursor->element : &scratch;
    }

    T* ItemOrNull(int i)
    {
        WalkTo(i);
        return cursor ? cursor->element : nullptr;
    }

    bool Next()
    {
        if (!cursor || !cursor->next)
            return false;
        cursor = cursor->next;
        ++cursorIndex;
        return true;
    }

    bool Prev()
    {
        if (!cursor || !cursor->prev)
            return false;
        cursor = cursor->prev;
        --cursorIndex;
        return true;
    }

    void RemoveCurrent()
    {
        if (count == 0)
            return;
        Node* next = cursor->next;
        Node* prev = cursor->prev;
        FreeNode(cursor);
        --count;
        if (next)
            next->prev = prev;
        if (prev)
            prev->next = next;
        if (next) {
            cursor = next;
        } else {
            cursor = prev;
            --cursorIndex;
        }
    }

    void Remove(int i)
    {
        if (static_cast<unsigned>(i) >= static_cast<unsigned>(count))
            return;
        WalkTo(i);
        RemoveCurrent();
        WalkTo(i);
    }

    void Clear()
    {
        while (Prev()) {
        }
        Node* node = cursor;
        count = 0;
        cursorIndex = -1;
        while (node) {
            Node* next = node->next;
            FreeNode(node);
            node = next;
        }
        cursor = nullptr;
    }

    // Exchanges the element records of two positions; the nodes and the cursor
    // stay where they were. The cursor index on return (i when i equals j).
    int Swap(int i, int j)
    {
        if (i == j)
            return i;
        Node* keptCursor = cursor;
        int keptIndex = cursorIndex;
        WalkTo(i);
        Node* first = cursor;
        WalkTo(j);
        Node* second = cursor;
        if (first && second) {
            T* element = first->element;
            first->element = second->element;
            second->element = element;
        }
        cursor = keptCursor;
        cursorIndex = keptIndex;
        return keptIndex;
    }

    // Selection sort of the positions from..to; exchanging records makes it
    // unstable. Returns the last swap's result, or from when nothing was swapped.
    int SortRange(Comparator fn, int from, int to)
    {
        if (to > count - 1)
            to = count - 1;
        if (from < 0)
            from = 0;
        int result = from;
        for (int p = from; p <= to; ++p) {
            int best = p;
            T* bestElement = ItemOrNull(p);
            for (int q = p + 1; q <= to; ++q) {
                if (!Next())
                    break;
                if (fn(cursor->element, bestElement)) {
                    best = q;
                    bestElement = cursor->element;
                }
            }
            result = Swap(p, best);
        }
        return result;
    }

    int Sort(Comparator fn) { return SortRange(fn, 0, count - 1); }

private:
    void WalkTo(int i)
    {
        if (!cursor || i == cursorIndex)
            return;
        if (i > cursorIndex) {
            while (cursorIndex < i && Next()) {
            }
        } else {
            while (cursorIndex > i && Prev()) {
            }
        }
    }

    Node* NewNode()
    {
        Node* node = new (std::nothrow) Node{nullptr, nullptr, nullptr};
        if (!node)
            return nullptr;
        node->element = new (std::nothrow) T();
        if (!node->element) {
            delete node;
            return nullptr;
        }
        return node;
    }

    static void FreeNode(Node* node)
    {
        delete node->element;
        delete node;
    }

    T* Append()
    {
        Node* last = cursor;
        while (last && last->next)
            last = last->next;
        Node* node = NewNode();
        if (!node)
            return nullptr;
        if (!last) {
            cursor = node;
            count = 1;
            cursorIndex = 0;
        } else {
            last->next = node;
            node->prev = last;
            ++count;
            cursor = node;
            cursorIndex = count - 1;
        }
        return node->element;
    }

    T scratch{};
    int count = 0;
    Node* cursor = nullptr;
    int cursorIndex = -1;
};
