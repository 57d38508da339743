#!/usr/bin/env bash
# Makes the tables of values that a real spreadsheet writes, kept beside this script for the
# command line's tests: one sheet, in an English and in a German locale, saved as CSV by
# LibreOffice Calc with the separators those locales use. Run it by hand where LibreOffice is
# installed (Debian: libreoffice-calc-nogui); the tests read the files it wrote and never run it.
#
# The sheet is the FB table of the tests' three records, with Back1 of record 2 at 31.5 and Back2
# of record 3 at -43.25, so that two values carry a decimal point. The locale is that of the
# cells' number format, which is how a sheet made by a German user formats its numbers.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

Sheet() {  # language country
  local row
  cat <<XML
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
  office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:styles>
  <number:number-style style:name="N0" number:language="$1" number:country="$2">
   <number:number number:min-integer-digits="1"/>
  </number:number-style>
  <style:style style:name="Default" style:family="table-cell" style:data-style-name="N0"/>
 </office:styles>
 <office:body><office:spreadsheet><table:table table:name="FB">
XML
  echo '  <table:table-row>'
  for header in 'Rec#' Forward1 Back1 Forward2 Back2; do
    echo "   <table:table-cell office:value-type=\"string\"><text:p>$header</text:p></table:table-cell>"
  done
  echo '  </table:table-row>'
  for row in '1 10 30 20 -41' '2 11 31.5 21 -42' '3 12 32 22 -43.25'; do
    echo '  <table:table-row>'
    for value in $row; do
      echo "   <table:table-cell office:value-type=\"float\" office:value=\"$value\"/>"
    done
    echo '  </table:table-row>'
  done
  echo ' </table:table></office:spreadsheet></office:body>'
  echo '</office:document>'
}

# A sheet's name, its locale and the CSV filter's options: the separator's code, the quote's
# (34), the character set (76, UTF-8) and the first line (1).
Convert() {  # output language country options
  Sheet "$2" "$3" >"$work/sheet.fods"
  soffice --headless -env:UserInstallation="file://$work/profile" \
    --convert-to "csv:Text - txt - csv (StarCalc):$4" --outdir "$work" "$work/sheet.fods" >/dev/null
  mv "$work/sheet.csv" "$1"
}

Convert calc-english.csv en US 44,34,76,1
Convert calc-german.csv de DE 59,34,76,1
Convert calc-german-commas.csv de DE 44,34,76,1
Convert calc-german-tabs.tsv de DE 9,34,76,1
