// Building the shuffled cycles of ShuffleIntList.
#include "kit/games/shuffle_int_list.h"

#include <algorithm>

namespace kit {

namespace {

// Builds one full shuffled cycle and then loopCount more, each without the value that ended the
// cycle before. With two or more distinct values, equal numbers therefore never meet where cycles
// join. Both constructors end in BuildShuffleIntList, which carries the last value from one cycle
// to the next.
std::vector<int> ValuesBetween(int min, int max) {
    std::vector<int> values;
    if (min > max) return values;
    // Widening before the subtraction keeps a range such as INT_MIN to INT_MAX from overflowing
    // int.
    values.reserve(static_cast<std::size_t>(static_cast<long long>(max) - min + 1));
    // Counting in a wider type keeps max == INT_MAX from overflowing the loop variable.
    for (long long v = min; v <= max; ++v) values.push_back(static_cast<int>(v));
    return values;
}

}  // namespace

ShuffleIntList::ShuffleIntList(int loopCount, int min, int max) {
    BuildShuffleIntList(loopCount, ValuesBetween(min, max));
}

ShuffleIntList::ShuffleIntList(int loopCount, const std::vector<int>& listIntAtShuffle) {
    BuildShuffleIntList(loopCount, listIntAtShuffle);
}

void ShuffleIntList::BuildShuffleIntList(int loopCount, const std::vector<int>& listIntAtShuffle) {
    // Below 1 even the first full cycle is left out and the sequence stays empty.
    if (loopCount < 1) return;
    std::vector<int> sequence;
    int last = 0;
    // Values 1 to 3 with loopCount 2 give 3 + 2 + 2 = 7 entries.
    FillIndiceList(sequence, CreateShuffleList(listIntAtShuffle), last);
    for (int i = 0; i < loopCount; ++i)
        FillIndiceList(sequence, CreateShuffleList(listIntAtShuffle, last), last);
    shuffleList = std::move(sequence);
}

void ShuffleIntList::FillIndiceList(std::vector<int>& indicesList,
                                    const std::vector<int>& indicesToAdd, int& lastIndexAdded) {
    lastIndexAdded = 0;
    for (int value : indicesToAdd) {
        indicesList.push_back(value);
        lastIndexAdded = value;
    }
}

std::vector<int> ShuffleIntList::CreateShuffleList(const std::vector<int>& indices) {
    // Shuffle works in place, so a copy keeps the source intact for later cycles.
    std::vector<int> copy = indices;
    Shuffle(copy);
    return copy;
}

std::vector<int> ShuffleIntList::CreateShuffleList(const std::vector<int>& indices,
                                                   int lastIndexToRemove) {
    std::vector<int> copy = indices;
    auto it = std::find(copy.begin(), copy.end(), lastIndexToRemove);
    if (it != copy.end()) copy.erase(it);
    Shuffle(copy);
    return copy;
}

}  // namespace kit
