#pragma once
#include <cstddef>
#include <cstdint>

// CRC-32 of IEEE 802.3 in its reflected form, the running value taken one
// byte at a time through the 256-entry table of the reflected polynomial.
// Callers start from 0 and apply no final inversion: the value only tells
// whether a picture still equals the stock skin's picture.
uint32_t Crc32UpdateByte(uint32_t value, uint8_t byte);
uint32_t Crc32Update(uint32_t value, const void* bytes, size_t length);
