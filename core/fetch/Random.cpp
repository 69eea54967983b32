#include "Random.h"

#include <chrono>
#include <mutex>
#include <random>
#include <stdexcept>

namespace Quorvane {

namespace {

struct TGenerator {
  std::mutex FLock;  // the GUI draws on one thread; the lock keeps other callers safe
  std::mt19937_64 FEngine;
  bool FSeeded = false;
};

TGenerator& Generator() {
  static TGenerator generator;
  return generator;
}

// Seeds from two clocks: the high-resolution count changes from run to run,
// the wall clock guards against a counter that restarts at boot.
void SeedLocked(TGenerator& generator) {
  const auto fine = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
  std::seed_seq seed{static_cast<std::uint32_t>(fine), static_cast<std::uint32_t>(fine >> 32),
                     static_cast<std::uint32_t>(wall), static_cast<std::uint32_t>(wall >> 32)};
  generator.FEngine.seed(seed);
  generator.FSeeded = true;
}

}  // namespace

void Randomize() {
  TGenerator& generator = Generator();
  std::lock_guard<std::mutex> hold(generator.FLock);
  SeedLocked(generator);
}

std::uint64_t RandomBelow(std::uint64_t n) {
  if (n == 0) throw std::invalid_argument("RandomBelow: the range is empty");
  TGenerator& generator = Generator();
  std::lock_guard<std::mutex> hold(generator.FLock);
  if (!generator.FSeeded) SeedLocked(generator);
  std::uniform_int_distribution<std::uint64_t> draw(0, n - 1);
  return draw(generator.FEngine);
}

}  // namespace Quorvane
