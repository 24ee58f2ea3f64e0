/*
 * Keeps one Mersenne Twister engine per thread and draws uniform integers from it for mirror
 * choices.
 */
#include "geo/mirror_random.h"

#include <random>

namespace zelvano::geo {

namespace {

std::mt19937& generator() {
    // Seeded from std::random_device the first time each thread calls this.
    thread_local std::mt19937 engine{std::random_device{}()};
    return engine;
}

} // namespace

int mirrorDigit() {
    return std::uniform_int_distribution<int>(0, 3)(generator());
}

int mirrorIndex(int count) {
    return std::uniform_int_distribution<int>(0, count - 1)(generator());
}

void seedMirrorRandom() {
    generator().seed(std::random_device{}());
}

void seedMirrorRandom(std::uint32_t seed) {
    generator().seed(seed);
}

} // namespace zelvano::geo
