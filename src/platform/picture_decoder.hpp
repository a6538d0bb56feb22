#pragma once
// Decodes picture files on worker threads for the window, so a scene's first frame does not
// spend a tenth of a second in libpng. The frame thread asks for a picture when it is about to
// draw it and takes the decoded ones at the start of a later frame.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "draw_list.hpp"

namespace bg {

class ImageCodec;

class PictureDecoder {
 public:
  PictureDecoder(ImageCodec& codec, int threads);
  ~PictureDecoder();
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  // Queues the file once; asking again before its result is taken does nothing.
  void request(const std::string& id, const std::filesystem::path& file);
  struct Decoded {
    std::string id;
    std::filesystem::path file;
    std::shared_ptr<Texture> texture;  // null when the file could not be read or decoded
    std::string error;
  };
  // The pictures decoded since the last call (frame thread).
  std::vector<Decoded> take();
  // Asked for and not taken yet.
  int pending() const { return static_cast<int>(asked_.size()); }
  // Blocks until every picture asked for is decoded (tests).
  void waitUntilIdle();

 private:
  void work();
  ImageCodec& codec_;
  std::set<std::string> asked_;  // frame thread only
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::pair<std::string, std::filesystem::path>> queue_;
  std::vector<Decoded> done_;
  int busy_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace bg
