// Blocks of bytes tested at once, as wide as a vector path allows. Bit i of
// a mask stands for byte i of the block. A block is read whole: kWidth bytes
// from its start on must be readable.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if (defined(__SSE2__) || defined(__AVX2__)) && !defined(KX_PORTABLE)
#define KX_VECTOR_BLOCKS 1
#include <immintrin.h>
#endif

// A function that runs on the AVX2 path only; the paths choose at run time.
// Every processor with AVX2 has the bit instructions too.
#define KX_AVX2 __attribute__((target("avx2,bmi,popcnt")))
// The AVX2 entry of a scan: everything it calls is built into it, with AVX2.
#define KX_AVX2_ENTRY __attribute__((target("avx2,bmi,popcnt"), flatten))

namespace kx::blocks {

struct Portable {
  static constexpr std::size_t kWidth = 16;

  template <char... Bytes>
  static std::uint32_t equal_any(const char* block) {
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < kWidth; ++i)
      if (((block[i] == Bytes) || ...)) mask |= std::uint32_t{1} << i;
    return mask;
  }
  // Bytes from 0x80 up.
  static std::uint32_t high(const char* block) {
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < kWidth; ++i)
      if (static_cast<unsigned char>(block[i]) >= 0x80) mask |= std::uint32_t{1} << i;
    return mask;
  }
  // Bytes from 0 to Most.
  template <unsigned char Most>
  static std::uint32_t at_most(const char* block) {
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < kWidth; ++i)
      if (static_cast<unsigned char>(block[i]) <= Most) mask |= std::uint32_t{1} << i;
    return mask;
  }
  // Copies one block.
  static void copy(char* to, const char* from) { std::memcpy(to, from, kWidth); }
  // Copies 32 bytes, whatever the width.
  static void copy32(char* to, const char* from) { std::memcpy(to, from, 32); }
  // The number of zero bits below the lowest set bit, 64 without one.
  static std::size_t trailing_zeros(std::uint64_t mask) {
    return static_cast<std::size_t>(std::countr_zero(mask));
  }
};

#ifdef KX_VECTOR_BLOCKS
struct Sse2 {
  static constexpr std::size_t kWidth = 16;

  template <char... Bytes>
  static std::uint32_t equal_any(const char* block) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    __m128i found = _mm_setzero_si128();
    ((found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(Bytes)))), ...);
    return static_cast<std::uint32_t>(_mm_movemask_epi8(found));
  }
  static std::uint32_t high(const char* block) {
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block))));
  }
  template <unsigned char Most>
  static std::uint32_t at_most(const char* block) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    const __m128i most = _mm_set1_epi8(static_cast<char>(Most));
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bytes, most), most)));
  }
  static void copy(char* to, const char* from) { std::memcpy(to, from, kWidth); }
  static void copy32(char* to, const char* from) { std::memcpy(to, from, 32); }
  static std::size_t trailing_zeros(std::uint64_t mask) {
    return static_cast<std::size_t>(std::countr_zero(mask));
  }
};

struct Avx2 {
  static constexpr std::size_t kWidth = 32;

  template <char... Bytes>
  KX_AVX2 static std::uint32_t equal_any(const char* block) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
    __m256i found = _mm256_setzero_si256();
    ((found = _mm256_or_si256(found, _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(Bytes)))), ...);
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(found));
  }
  KX_AVX2 static std::uint32_t high(const char* block) {
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(block))));
  }
  template <unsigned char Most>
  KX_AVX2 static std::uint32_t at_most(const char* block) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
    const __m256i most = _mm256_set1_epi8(static_cast<char>(Most));
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(bytes, most), most)));
  }
  // One move: the compiler copies 32 bytes in two otherwise.
  KX_AVX2 static void copy32(char* to, const char* from) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
  }
  KX_AVX2 static void copy(char* to, const char* from) { copy32(to, from); }
  // The bit instruction gives 64 for no bit set: no branch on an empty mask,
  // which std::countr_zero keeps here.
  KX_AVX2 static std::size_t trailing_zeros(std::uint64_t mask) {
    return static_cast<std::size_t>(_tzcnt_u64(mask));
  }
};
#endif

}  // namespace kx::blocks
