// The bytes of a blob field of a host document, which the host may have stored compressed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zr {

// Inflated size above which a blob counts as unreadable: no document of the host comes near it, and
// a few hundred bytes of crafted deflate data must not be able to make us allocate gigabytes.
constexpr size_t kMaxInflatedBlobSize = 64u * 1024u * 1024u;

// Tries, in this order, a zlib stream, a gzip stream and raw deflate data; when none of them decodes,
// the bytes are returned unchanged. A blob that would inflate beyond maxSize is unreadable and gives an
// empty string. Raw deflate counts only when it uses up the input exactly, so plain text
// that happens to start like a deflate block is not mistaken for one.
std::string InflateBlob(std::string_view stored, size_t maxSize = kMaxInflatedBlobSize);
// The same into `out`, whose buffer is reused: a reader of many blobs then allocates once.
void InflateBlob(std::string_view stored, std::string& out, size_t maxSize = kMaxInflatedBlobSize);
// As InflateBlob, but tells a blob that would inflate beyond maxSize apart from an empty one: false, with
// `out` empty.
bool TryInflateBlob(std::string_view stored, std::string& out, size_t maxSize = kMaxInflatedBlobSize);

// Compression for producers of blobs (hostsim, tests, benchmarks).
std::string DeflateZlib(std::string_view data, int level = 6);
std::string DeflateGzip(std::string_view data, int level = 6);
std::string DeflateRaw(std::string_view data, int level = 6);

}  // namespace zr
