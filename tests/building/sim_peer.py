"""Best local alignment scores from Biopython for the pairs in a file.

Input: line 1 the alphabet, then its square score matrix (one row a line),
then "Q R", then one "A B" sequence pair a line.  Output: one score a line."""
import sys

from Bio import Align
from Bio.Align import substitution_matrices

lines = open(sys.argv[1]).read().split("\n")
alphabet = lines[0].strip()
matrix = substitution_matrices.Array(alphabet, dims=2)
for r, letter in enumerate(alphabet):
    for c, value in enumerate(lines[1 + r].split()):
        matrix[letter, alphabet[c]] = float(value)
q, r = (float(v) for v in lines[1 + len(alphabet)].split())
aligner = Align.PairwiseAligner()
aligner.mode = "local"
aligner.substitution_matrix = matrix
aligner.open_gap_score = -(q + r)
aligner.extend_gap_score = -r
for line in lines[2 + len(alphabet):]:
    if line.strip():
        a, b = line.split()
        print(int(round(aligner.score(a, b))))
