// Times AlignSequences (the five best local alignments) on two pairs of
// related sequences of 300 and of 1,000 residues, beside EMBOSS water (the
// best one) and lalign36 (the five best) on the same pairs in the same run.
//
//   bench_align
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>
#include "building/matrix.h"
#include "building/sim.h"
#include "model/settings.h"

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// A random sequence and a copy with one residue in six changed and short indels.
void MakePair(unsigned seed, int length, std::string *a, std::string *b) {
  const char aa[] = "ARNDCQEGHILKMFPSTWYV";
  std::mt19937 rng(seed);
  a->clear();
  for (int k = 0; k < length; k++) *a += aa[rng() % 20];
  b->clear();
  for (size_t k = 0; k < a->size(); k++) {
    unsigned roll = rng() % 60;
    if (roll < 10) *b += aa[rng() % 20];
    else if (roll == 10) k += rng() % 4;
    else if (roll == 11) *b += std::string(1 + rng() % 3, aa[rng() % 20]) + (*a)[k];
    else *b += (*a)[k];
  }
}

bool WriteText(const std::string &path, const std::string &text) {
  FILE *f = fopen(path.c_str(), "w");
  if (!f) return false;
  fputs(text.c_str(), f);
  return fclose(f) == 0;
}

std::string BlastMatrix() {
  std::string text = " ";
  for (int j = 0; j < kMatrixLetters; j++) text += std::string("  ") + matrixAlphabet[j];
  text += "\n";
  for (int i = 0; i < kMatrixLetters; i++) {
    text += matrixAlphabet[i];
    for (int j = 0; j < kMatrixLetters; j++) text += " " + std::to_string(substitutionMatrix[i][j]);
    text += "\n";
  }
  return text;
}

// Seconds the program took with its output thrown away; -1 when it failed.
double Run(std::vector<std::string> args, const std::string &folder) {
  std::vector<char *> argv;
  for (std::string &s : args) argv.push_back(&s[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string cwd = folder;
  if (chdir(cwd.c_str()) != 0) return -1;  // lalign36 cuts long matrix paths
  auto t0 = Clock::now();
  pid_t pid;
  int status = 0;
  bool ok = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
            waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  double s = Since(t0);
  posix_spawn_file_actions_destroy(&actions);
  return ok ? s : -1;
}

}  // namespace

int main() {
  ResetSubstitutionMatrix();
  gapOpenPenalty = 6;
  gapExtendPenalty = 4;
  char folder[] = "/tmp/bench-align-XXXXXX";
  if (!mkdtemp(folder) || !WriteText(std::string(folder) + "/m.txt", BlastMatrix())) return 1;
  printf("%-8s %-6s %12s %12s %12s\n", "length", "pair", "SIM(s)", "water(s)", "lalign36(s)");
  for (int length : {300, 1000}) {
    for (unsigned pair = 0; pair < 2; pair++) {
      std::string a, b;
      MakePair(1000u * unsigned(length) + pair, length, &a, &b);
      std::string A = " " + a, B = " " + b;
      AlignmentResult records[kSimAlignments] = {};
      auto t0 = Clock::now();
      int16_t result = AlignSequences(&A[0], &B[0], int(a.size()), int(b.size()), records);
      double sim = Since(t0);
      for (auto &r : records) free(r.segments);
      WriteText(std::string(folder) + "/a.fa", ">a\n" + a + "\n");
      WriteText(std::string(folder) + "/b.fa", ">b\n" + b + "\n");
      // Same costs: water's open counts the gap's first residue.
      double water = Run({"water", "-asequence", "a.fa", "-bsequence", "b.fa", "-gapopen", "10", "-gapextend", "4",
                          "-datafile", "m.txt", "-outfile", "w.out", "-auto"},
                         folder);
      double lalign = Run({"lalign36", "-q", "-p", "-3", "-K", "5", "-E", "1000", "-f", "-6", "-g", "-4", "-s",
                           "m.txt", "a.fa", "b.fa"},
                          folder);
      printf("%-8d %-6u %12.4f %12.4f %12.4f%s\n", length, pair, sim, water, lalign, result ? "  (fewer than five)" : "");
    }
  }
  return 0;
}
