#!/bin/sh
# A job command for the tests: writes the folder it runs in, how many
# arguments it was given and each argument on a line of its own into
# job-command.txt in that folder.
{ pwd; echo "$#"; for a in "$@"; do printf '%s\n' "$a"; done; } > job-command.tmp && mv job-command.tmp job-command.txt
