# Reads `tmux capture-pane -e` output and prints one line per cell: row, column, glyph and
# what of its look can be seen (a blank's foreground and boldness cannot, unless reversed).
BEGIN { fg = "d"; bg = "d"; bold = 0; blink = 0; rev = 0; ul = 0 }
function sgr(list,    n, p, k, v) {
  n = split(list, p, ";")
  if (n == 0) { n = 1; p[1] = "" }
  for (k = 1; k <= n; ++k) {
    v = p[k]
    if (v == "" || v == "0") { fg = "d"; bg = "d"; bold = 0; blink = 0; rev = 0; ul = 0 }
    else if (v == "1") bold = 1
    else if (v == "22") bold = 0
    else if (v == "4") ul = 1
    else if (v == "24") ul = 0
    else if (v == "5") blink = 1
    else if (v == "25") blink = 0
    else if (v == "7") rev = 1
    else if (v == "27") rev = 0
    else if (v == "39") fg = "d"
    else if (v == "49") bg = "d"
    else if (v == "38" || v == "48") {
      if (p[k + 1] == "5") { if (v == "38") fg = "c" p[k + 2]; else bg = "c" p[k + 2]; k += 2 }
    }
    else if (v + 0 >= 30 && v + 0 <= 37) fg = v - 30
    else if (v + 0 >= 40 && v + 0 <= 47) bg = v - 40
    else if (v + 0 >= 90 && v + 0 <= 97) fg = v - 90 + 8
    else if (v + 0 >= 100 && v + 0 <= 107) bg = v - 100 + 8
  }
}
{
  line = $0; column = 0; i = 1; len = length(line)
  while (i <= len) {
    c = substr(line, i, 1)
    if (c == "\033" && substr(line, i + 1, 1) == "[") {
      j = i + 2
      while (j <= len && substr(line, j, 1) !~ /[@-~]/) ++j
      if (substr(line, j, 1) == "m") sgr(substr(line, i + 2, j - i - 2))
      i = j + 1
      continue
    }
    glyph = c; ++i
    if (c >= "\300") while (i <= len && substr(line, i, 1) >= "\200" && substr(line, i, 1) < "\300") { glyph = glyph substr(line, i, 1); ++i }
    ++column
    look = (glyph == " " && !rev && !ul) ? "-" : fg "/" bold
    print NR, column, glyph, look, bg, blink, rev, ul
  }
}
