/* The yardstick of the text-report benchmark: one read of an archive of course records
 * (nine quoted fields a line, CR LF), one report line per course and a remarks line where
 * there are remarks, written through stdio and synced before the end. No checks beyond
 * what the reading needs. Usage: one_pass_reader ARCHIVE OUTPUT */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int fields(char *line, char *field[9]) {
  int n = 0;
  char *p = line;
  while (n < 9) {
    char *open = strchr(p, '"');
    if (!open) return n;
    char *close = strchr(open + 1, '"');
    if (!close) return n;
    *close = '\0';
    field[n++] = open + 1;
    p = close + 1;
  }
  return n;
}

int main(int argc, char **argv) {
  if (argc != 3) return 2;
  FILE *in = fopen(argv[1], "rb");
  FILE *out = fopen(argv[2], "wb");
  if (!in || !out) return 1;
  static char line[4096];
  char *f[9];
  while (fgets(line, sizeof line, in)) {
    if (fields(line, f) != 9) continue;
    fprintf(out, "%s/%s/%s   %-30s     %4.1f    %5.1f    %6.2f     %s\r\n", f[0], f[1], f[2], f[3],
            atof(f[4]), atof(f[5]), atof(f[6]), f[7]);
    const char *r = f[8];
    while (*r == ' ') ++r;
    if (*r) fprintf(out, "             %s\r\n", f[8]);
  }
  if (fflush(out) != 0 || fsync(fileno(out)) != 0 || fclose(out) != 0) return 1;
  fclose(in);
  return 0;
}
