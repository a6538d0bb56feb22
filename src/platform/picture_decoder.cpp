/*
 * Hands file paths to worker threads through a locked queue and collects the results in done_
 * until the frame thread takes them. An id stays in asked_ from request to take, which blocks
 * repeats; after that it may be requested again, even if decoding failed.
 */
#include "picture_decoder.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "backend.hpp"

namespace bg {

PictureDecoder::PictureDecoder(ImageCodec& codec, int threads) : codec_(codec) {
  for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { work(); });
}

PictureDecoder::~PictureDecoder() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    // Files still waiting are dropped; a decode already running finishes before join returns.
    queue_.clear();
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void PictureDecoder::request(const std::string& id, const std::filesystem::path& file) {
  if (!asked_.insert(id).second) return;
  {
    std::lock_guard lock(mutex_);
    queue_.emplace_back(id, file);
  }
  wake_.notify_one();
}

std::vector<PictureDecoder::Decoded> PictureDecoder::take() {
  std::vector<Decoded> out;
  {
    std::lock_guard lock(mutex_);
    out.swap(done_);
  }
  for (const Decoded& d : out) asked_.erase(d.id);
  return out;
}

void PictureDecoder::waitUntilIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
}

void PictureDecoder::work() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    auto [id, file] = std::move(queue_.front());
    queue_.pop_front();
    // Counted under the same lock as the pop, so waitUntilIdle cannot see an empty queue and no
    // busy worker while this file is being decoded. The lock is released only after that.
    ++busy_;
    lock.unlock();
    Decoded d{id, file, nullptr, {}};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      d.error = "cannot be read";
    } else {
      std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      d.texture = codec_.decode(bytes, id, d.error);
    }
    lock.lock();
    done_.push_back(std::move(d));
    --busy_;
    if (queue_.empty() && busy_ == 0) idle_.notify_all();
  }
}

}  // namespace bg
