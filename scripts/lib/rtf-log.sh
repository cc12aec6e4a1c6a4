# shellcheck shell=sh
# The log Pravex saves (atu.txt, RTF) read back as text.

# rtf_log_text FILE: the log's text as unrtf gives it, in UTF-8 (unrtf writes
# Latin-1, and folds runs of blanks: "Fim   : " reads "Fim : ").
rtf_log_text() {
  unrtf --text "$1" 2>/dev/null | iconv -f ISO-8859-1 -t UTF-8
}

# rtf_log_lines FILE: the log's own lines, without unrtf's header (### lines)
# and the empty lines and rules between paragraphs.
rtf_log_lines() {
  rtf_log_text "$1" | grep -v '^###' | sed '/^-*$/d'
}
