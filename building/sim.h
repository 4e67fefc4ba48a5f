// SIM local similarity: the K best non-intersecting local alignments of two
// sequences (Huang and Miller 1991), each as its list of gapless segments.
#pragma once
#include <cstdint>

constexpr int kSimAlignments = 5;

// One gapless run: 1-based inclusive positions, endA - startA = endB - startB.
struct AlignedSegment {
  int16_t startA, startB, endA, endB;
};

// One reported alignment; segments is one malloc the caller frees.
struct AlignmentResult {
  uint16_t count;
  AlignedSegment *segments;
};

// Aligns a[1..lengthA] with b[1..lengthB] (index 0 unused) scoring
// 10 x substitutionMatrix and gaps -(Q + k R), Q = 10 x gapOpenPenalty,
// R = 10 x gapExtendPenalty.  results[0..4] (counts 0 on entry) receive the
// alignments best first.  0 five reported; 1 out of memory, also before the
// first report (those reported stay); 2 fewer than five distinct alignments
// exist (those found stay).
int16_t AlignSequences(char *a, char *b, int lengthA, int lengthB, AlignmentResult *results);
