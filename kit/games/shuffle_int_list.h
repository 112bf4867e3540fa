// ShuffleIntList: a long sequence of integers made of several shuffled cycles of one set of
// values, where no cycle starts with the value that ended the cycle before it. Also offers an
// in-place Fisher-Yates shuffle of any indexable list, drawing from the global generator.
#pragma once

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/random/random.h"

namespace kit {

// A list that can be read and written by position and knows its length.
template <class L>
concept IndexableList = requires(L& list, std::size_t i) {
    std::size(list);
    list[i];
};

class ShuffleIntList {
public:
    // Builds from the values min, min + 1, ..., max (none when min > max).
    ShuffleIntList(int loopCount, int min, int max);
    // Builds from the given values; the caller's list is left as it is.
    ShuffleIntList(int loopCount, const std::vector<int>& listIntAtShuffle);

    // Shuffles in place, from the back: n draws of an index in [0, n) for n = size .. 2.
    // Lists of fewer than two elements draw nothing.
    template <IndexableList L>
    static void Shuffle(L& list) {
        int n = static_cast<int>(std::size(list));
        while (n > 1) {
            int k = engine::Random::Range(0, n);
            --n;
            using std::swap;
            swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
        }
    }

    // The built sequence, read-only.
    const std::vector<int>& Values() const { return shuffleList; }

private:
    void BuildShuffleIntList(int loopCount, const std::vector<int>& listIntAtShuffle);
    static void FillIndiceList(std::vector<int>& indicesList, const std::vector<int>& indicesToAdd,
                               int& lastIndexAdded);
    static std::vector<int> CreateShuffleList(const std::vector<int>& indices);
    // `lastIndexToRemove` is a value: its first occurrence is left out of the copy.
    static std::vector<int> CreateShuffleList(const std::vector<int>& indices,
                                              int lastIndexToRemove);

    std::vector<int> shuffleList;
};

}  // namespace kit
