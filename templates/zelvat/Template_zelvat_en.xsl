<?xml version="1.0" encoding="UTF-8"?>
<!--
  Test report of the detailed hydrocarbon analysis of gasoline (GOST R 52714-2018), in English:
  the template the module takes when its language is English. The Russian template
  Template_zelvat.xsl is the default; this one shows the same sections with the same figures.

  Input: the report document of the zelvat module (root Document), made with the English
  tables of the module. Output: an HTML5 page in UTF-8 laid out for A4 paper (portrait).

  Each section appears only when the document has its element: the list of files (files), the
  group tables by carbon number (conc_table, up to three, each in its own basis), the component
  table (comps_table), octane numbers (octane_table), additional calculations (more_calcs),
  compliance with limits (compliance), errors (msg_head), warnings (warn_head), chromatograms
  (chromatograms), the conclusion (conclusion). The group chart is drawn from the total row of the mass per cent
  table when there is one.

  The document holds every figure at full precision; the report shows them rounded as the
  method reports them (mass, volume, mole per cent and discrepancies to 0.01; octane numbers,
  density, molar mass and vapour pressure to 0.1; retention times to 0.001 min; areas as whole
  numbers). The parameter full-precision = '1' keeps the figures as the document has them.

  Printed (and in PDF), every page carries the sample and the analysis date at its head and its
  number at its foot.

  The template reads no file (no document(), xsl:import or xsl:include) and writes nothing but
  its result. The part after "Общая часть" is the same in the templates of every language.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:output method="html" encoding="UTF-8" indent="yes"/>

  <!-- '1': the figures as the document has them, not rounded (the report option "Full precision"). -->
  <xsl:param name="full-precision" select="'0'"/>

  <!-- The head of every page: the sample and the analysis date. -->
  <xsl:variable name="page-head">
    <xsl:text>Test report</xsl:text>
    <xsl:if test="normalize-space(/Document/name_an) != ''">
      <xsl:text>. Sample: </xsl:text><xsl:value-of select="normalize-space(/Document/name_an)"/>
    </xsl:if>
    <xsl:if test="normalize-space(/Document/date_an) != ''">
      <xsl:text>. Analysis date: </xsl:text><xsl:value-of select="normalize-space(/Document/date_an)"/>
    </xsl:if>
  </xsl:variable>

  <xsl:template match="/">
    <xsl:text disable-output-escaping="yes">&lt;!DOCTYPE html&gt;&#10;</xsl:text>
    <html lang="en">
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <meta name="viewport" content="width=device-width, initial-scale=1"/>
        <title>
          <xsl:text>Test report</xsl:text>
          <xsl:if test="normalize-space(Document/name_an) != ''">
            <xsl:text> — </xsl:text>
            <xsl:value-of select="Document/name_an"/>
          </xsl:if>
        </title>
        <style>
          @page {
            size: A4 portrait; margin: 18mm 12mm 16mm 14mm;
            @top-left {
              content: "<xsl:call-template name="css-string"><xsl:with-param name="text" select="$page-head"/></xsl:call-template>";
              font-family: "DejaVu Sans", sans-serif; font-size: 8pt; color: #444; vertical-align: bottom; padding-bottom: 3mm;
            }
            @bottom-right {
              content: "Page " counter(page) " of " counter(pages);
              font-family: "DejaVu Sans", sans-serif; font-size: 8pt; color: #444; vertical-align: top; padding-top: 3mm;
            }
          }
          * { box-sizing: border-box; }
          html { background: #f2f2f2; }
          body {
            font-family: "DejaVu Sans", "Liberation Sans", Arial, Helvetica, sans-serif;
            font-size: 10pt; line-height: 1.35; color: #111;
            width: 210mm; min-height: 297mm; margin: 8mm auto; padding: 14mm 12mm 16mm 14mm;
            background: #fff; box-shadow: 0 0 4mm rgba(0,0,0,0.15);
          }
          header.title { text-align: center; border-bottom: 0.6mm solid #111; padding-bottom: 3mm; margin-bottom: 4mm; }
          header.title .doc { font-size: 15pt; font-weight: bold; letter-spacing: 0.08em; margin: 0; }
          header.title .what { font-size: 11.5pt; margin: 1.5mm 0 0 0; }
          header.title .std { font-size: 10pt; margin: 1mm 0 0 0; color: #333; }
          h2 { font-size: 11pt; margin: 5mm 0 2mm 0; padding-bottom: 0.8mm; border-bottom: 0.25mm solid #999;
               break-after: avoid; page-break-after: avoid; }
          table { border-collapse: collapse; width: 100%; margin: 0 0 2mm 0; }
          thead { display: table-header-group; }
          tr { break-inside: avoid; page-break-inside: avoid; }
          th, td { border: 0.25mm solid #777; padding: 0.9mm 1.6mm; vertical-align: top; }
          th { background: #e9edf2; font-weight: bold; text-align: center; font-size: 9pt; }
          td.num { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
          td.text { text-align: left; }
          td.center { text-align: center; }
          tr.total td { font-weight: bold; background: #f6f6f6; }
          tr.gap td { border-left: none; border-right: none; padding: 0.6mm; }
          table.components { font-size: 8.5pt; }
          table.components th { font-size: 8pt; }
          table.components td, table.components th { padding: 0.7mm 1.1mm; }
          table.components td.name { min-width: 58mm; }
          table.info { width: auto; min-width: 60%; }
          table.info th { text-align: left; background: none; font-weight: normal; color: #333; width: 45mm; }
          table.info td { font-weight: bold; }
          .verdict-no { color: #b00020; font-weight: bold; }
          .unit { font-weight: normal; color: #333; }
          .note { font-size: 8.5pt; color: #444; margin: 1mm 0 0 0; }
          .note.doubt { color: #b00020; font-weight: bold; }
          .chart { margin: 1mm 0 2mm 0; break-inside: avoid; page-break-inside: avoid; }
          .chart svg { width: 100%; height: auto; display: block; }
          figure.chromatogram { margin: 0 0 4mm 0; break-inside: avoid; page-break-inside: avoid; }
          figure.chromatogram figcaption { font-size: 9pt; font-weight: bold; margin: 0 0 1mm 0; }
          figure.chromatogram svg { width: 100%; height: auto; display: block; }
          ol.conclusion { margin: 0; padding-left: 7mm; }
          ol.conclusion li { margin-bottom: 1.5mm; }
          ol.conclusion .exceeded { color: #b00020; }
          ol.messages { margin: 0; padding-left: 7mm; }
          ol.messages li { white-space: pre-line; margin-bottom: 1.5mm; color: #b00020; }
          section { break-inside: auto; }
          .signature { margin-top: 10mm; break-inside: avoid; page-break-inside: avoid; }
          .signature table { border: none; width: 100%; }
          .signature td { border: none; padding: 3mm 0 0 0; vertical-align: bottom; }
          .signature .line { border-bottom: 0.25mm solid #111; height: 7mm; }
          .signature .caption { font-size: 8pt; color: #444; text-align: center; padding-top: 0.5mm; }
          /* The closing line stays with the signature rather than alone on a page of its own. */
          footer { margin-top: 6mm; font-size: 8pt; color: #555; border-top: 0.25mm solid #bbb; padding-top: 1.5mm;
                   break-before: avoid; page-break-before: avoid; }
          @media print {
            html { background: none; }
            body { width: auto; min-height: 0; margin: 0; padding: 0; box-shadow: none; }
            th { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
            tr.total td, .chart { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
          }
        </style>
      </head>
      <body>
        <xsl:apply-templates select="Document"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="Document">
    <header class="title">
      <p class="doc">TEST REPORT</p>
      <p class="what">Detailed hydrocarbon composition of motor gasoline</p>
      <p class="std">by capillary gas chromatography, GOST R 52714-2018</p>
    </header>

    <table class="info">
      <tr><th>Report date</th><td><xsl:value-of select="reportdate"/></td></tr>
      <tr><th>Instrument No.</th><td><xsl:value-of select="num_device[1]"/></td></tr>
      <tr><th>Sample</th><td><xsl:call-template name="text-or-dash"><xsl:with-param name="text" select="name_an"/></xsl:call-template></td></tr>
      <tr><th>Analysis date</th><td><xsl:call-template name="text-or-dash"><xsl:with-param name="text" select="date_an"/></xsl:call-template></td></tr>
      <tr><th>Sampling point</th><td><xsl:call-template name="text-or-dash"><xsl:with-param name="text" select="place_an"/></xsl:call-template></td></tr>
    </table>

    <xsl:apply-templates select="files"/>
    <xsl:apply-templates select="conc_table"/>
    <xsl:apply-templates select="comps_table"/>
    <xsl:apply-templates select="octane_table"/>
    <xsl:apply-templates select="more_calcs"/>
    <xsl:apply-templates select="compliance"/>
    <xsl:apply-templates select="msg_head"/>
    <xsl:apply-templates select="warn_head"/>
    <xsl:apply-templates select="chromatograms"/>
    <xsl:apply-templates select="conclusion"/>
    <xsl:apply-templates select="operator_str"/>

    <footer>
      <xsl:text>Report made by the detailed hydrocarbon analysis module on </xsl:text>
      <xsl:value-of select="reportdate"/>
      <xsl:text>. Instrument No. </xsl:text>
      <xsl:value-of select="num_device[last()]"/>
      <xsl:text>.</xsl:text>
    </footer>
  </xsl:template>

  <!-- The chromatograms the figures come from. -->
  <xsl:template match="files">
    <section class="files" id="files">
      <h2>Chromatograms</h2>
      <table>
        <thead>
          <tr><th>Analysis No.</th><th>Chromatogram file</th><th>Sample</th><th>Analysis time</th></tr>
        </thead>
        <tbody>
          <xsl:for-each select="onefile">
            <tr>
              <td class="center"><xsl:value-of select="num_an"/></td>
              <td class="text"><xsl:value-of select="filename"/></td>
              <td class="text"><xsl:value-of select="proba"/></td>
              <td class="center"><xsl:value-of select="analise_time"/></td>
            </tr>
          </xsl:for-each>
        </tbody>
      </table>
    </section>
  </xsl:template>

  <!-- Group composition by carbon number in one basis (header). -->
  <xsl:template match="conc_table">
    <section class="groups">
      <h2>
        <xsl:text>Group composition by carbon number, </xsl:text>
        <xsl:call-template name="basis-words"><xsl:with-param name="header" select="header"/></xsl:call-template>
      </h2>
      <table>
        <thead>
          <tr>
            <th>Cn</th>
            <th>Paraffins</th><th>Isoparaffins</th><th>Aromatics</th><th>Naphthenes</th><th>Olefins</th><th>Oxygenates</th>
            <th>Total</th>
          </tr>
        </thead>
        <tbody>
          <xsl:for-each select="row">
            <tr>
              <xsl:if test="position() = last()"><xsl:attribute name="class">total</xsl:attribute></xsl:if>
              <td class="center"><xsl:value-of select="Cn"/></td>
              <td class="num"><xsl:call-template name="figure"><xsl:with-param name="text" select="group_1"/></xsl:call-template></td>
              <td class="num"><xsl:call-template name="figure"><xsl:with-param name="text" select="group_2"/></xsl:call-template></td>
              <td class="num"><xsl:call-template name="figure"><xsl:with-param name="text" select="group_3"/></xsl:call-template></td>
              <td class="num"><xsl:call-template name="figure"><xsl:with-param name="text" select="group_4"/></xsl:call-template></td>
              <td class="num"><xsl:call-template name="figure"><xsl:with-param name="text" select="group_5"/></xsl:call-template></td>
              <td class="num"><xsl:call-template name="figure"><xsl:with-param name="text" select="group_6"/></xsl:call-template></td>
              <td class="num"><xsl:call-template name="figure"><xsl:with-param name="text" select="summ"/></xsl:call-template></td>
            </tr>
          </xsl:for-each>
        </tbody>
      </table>
      <xsl:if test="(header = 'Масс%' or header = 'Mass%') and row[last()]/*[starts-with(local-name(), 'group_')]">
        <xsl:call-template name="group-chart"><xsl:with-param name="total" select="row[last()]"/></xsl:call-template>
      </xsl:if>
    </section>
  </xsl:template>

  <!-- Chart: each group's share in mass per cent, horizontal bars. -->
  <xsl:template name="group-chart">
    <xsl:param name="total"/>
    <xsl:variable name="max">
      <xsl:for-each select="$total/*[starts-with(local-name(), 'group_')]">
        <xsl:sort select="number(.)" data-type="number" order="descending"/>
        <xsl:if test="position() = 1">
          <xsl:call-template name="as-number"><xsl:with-param name="text" select="."/></xsl:call-template>
        </xsl:if>
      </xsl:for-each>
    </xsl:variable>
    <xsl:variable name="scale">
      <xsl:choose>
        <xsl:when test="number($max) &gt; 0"><xsl:value-of select="number($max)"/></xsl:when>
        <xsl:otherwise>1</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <div class="chart">
      <svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 680 196" role="img" aria-label="Group composition, mass %">
        <text x="0" y="14" font-size="13" font-weight="bold" fill="#111">Group composition, mass %</text>
        <line x1="130" y1="24" x2="130" y2="188" stroke="#555" stroke-width="1"/>
        <xsl:call-template name="bar">
          <xsl:with-param name="i" select="1"/><xsl:with-param name="title" select="'Paraffins'"/>
          <xsl:with-param name="color" select="'#4e79a7'"/><xsl:with-param name="text" select="$total/group_1"/>
          <xsl:with-param name="scale" select="$scale"/>
        </xsl:call-template>
        <xsl:call-template name="bar">
          <xsl:with-param name="i" select="2"/><xsl:with-param name="title" select="'Isoparaffins'"/>
          <xsl:with-param name="color" select="'#59a14f'"/><xsl:with-param name="text" select="$total/group_2"/>
          <xsl:with-param name="scale" select="$scale"/>
        </xsl:call-template>
        <xsl:call-template name="bar">
          <xsl:with-param name="i" select="3"/><xsl:with-param name="title" select="'Aromatics'"/>
          <xsl:with-param name="color" select="'#e15759'"/><xsl:with-param name="text" select="$total/group_3"/>
          <xsl:with-param name="scale" select="$scale"/>
        </xsl:call-template>
        <xsl:call-template name="bar">
          <xsl:with-param name="i" select="4"/><xsl:with-param name="title" select="'Naphthenes'"/>
          <xsl:with-param name="color" select="'#f28e2b'"/><xsl:with-param name="text" select="$total/group_4"/>
          <xsl:with-param name="scale" select="$scale"/>
        </xsl:call-template>
        <xsl:call-template name="bar">
          <xsl:with-param name="i" select="5"/><xsl:with-param name="title" select="'Olefins'"/>
          <xsl:with-param name="color" select="'#76b7b2'"/><xsl:with-param name="text" select="$total/group_5"/>
          <xsl:with-param name="scale" select="$scale"/>
        </xsl:call-template>
        <xsl:call-template name="bar">
          <xsl:with-param name="i" select="6"/><xsl:with-param name="title" select="'Oxygenates'"/>
          <xsl:with-param name="color" select="'#b07aa1'"/><xsl:with-param name="text" select="$total/group_6"/>
          <xsl:with-param name="scale" select="$scale"/>
        </xsl:call-template>
      </svg>
    </div>
  </xsl:template>

  <!-- One bar of the chart: the group's name, a bar as long as its share, the figure as in the table. -->
  <xsl:template name="bar">
    <xsl:param name="i"/>
    <xsl:param name="title"/>
    <xsl:param name="color"/>
    <xsl:param name="text"/>
    <xsl:param name="scale"/>
    <xsl:variable name="value">
      <xsl:call-template name="as-number"><xsl:with-param name="text" select="$text"/></xsl:call-template>
    </xsl:variable>
    <xsl:variable name="y" select="28 + ($i - 1) * 27"/>
    <xsl:variable name="width" select="round(430 * number($value) div number($scale) * 10) div 10"/>
    <text xmlns="http://www.w3.org/2000/svg" x="124" y="{$y + 15}" font-size="12" text-anchor="end" fill="#111"><xsl:value-of select="$title"/></text>
    <rect xmlns="http://www.w3.org/2000/svg" x="131" y="{$y}" width="{$width}" height="20" fill="{$color}"/>
    <text xmlns="http://www.w3.org/2000/svg" x="{131 + $width + 6}" y="{$y + 15}" font-size="12" fill="#111"><xsl:call-template name="figure"><xsl:with-param name="text" select="$text"/></xsl:call-template></text>
  </xsl:template>

  <!-- Component concentrations with repeatability. -->
  <xsl:template match="comps_table">
    <section class="components" id="components">
      <h2>Component concentrations and repeatability</h2>
      <table class="components">
        <thead>
          <tr>
            <th>No.</th><th>Component</th><th>Mol%</th><th>Vol%</th><th>Mass%</th>
            <th>Discrepancy, mass%</th><th>Permitted discrepancy, mass%</th><th>Conforms</th>
          </tr>
        </thead>
        <tbody>
          <xsl:for-each select="row">
            <xsl:choose>
              <xsl:when test="normalize-space(concat(num, name, mol, vol, mass, diff, tolerance, conform)) = ''">
                <tr class="gap"><td colspan="8"></td></tr>
              </xsl:when>
              <xsl:otherwise>
                <tr>
                  <xsl:choose>
                    <!-- Total rows: the label also takes the number's column. -->
                    <xsl:when test="normalize-space(num) = ''">
                      <xsl:attribute name="class">total</xsl:attribute>
                      <td class="text" colspan="2"><xsl:value-of select="name"/></td>
                    </xsl:when>
                    <xsl:otherwise>
                      <td class="center"><xsl:value-of select="num"/></td>
                      <td class="text name"><xsl:value-of select="name"/></td>
                    </xsl:otherwise>
                  </xsl:choose>
                  <td class="num"><xsl:call-template name="figure"><xsl:with-param name="text" select="mol"/><xsl:with-param name="trace" select="true()"/></xsl:call-template></td>
                  <td class="num"><xsl:call-template name="figure"><xsl:with-param name="text" select="vol"/><xsl:with-param name="trace" select="true()"/></xsl:call-template></td>
                  <td class="num"><xsl:call-template name="figure"><xsl:with-param name="text" select="mass"/><xsl:with-param name="trace" select="true()"/></xsl:call-template></td>
                  <td class="num"><xsl:call-template name="figure"><xsl:with-param name="text" select="diff"/></xsl:call-template></td>
                  <td class="num"><xsl:call-template name="figure"><xsl:with-param name="text" select="tolerance"/></xsl:call-template></td>
                  <td class="center">
                    <xsl:if test="conform = 'Нет' or conform = 'No'"><xsl:attribute name="class">center verdict-no</xsl:attribute></xsl:if>
                    <xsl:value-of select="conform"/>
                  </td>
                </tr>
              </xsl:otherwise>
            </xsl:choose>
          </xsl:for-each>
        </tbody>
      </table>
      <p class="note">Repeatability is checked on the largest and the smallest result of the parallel chromatograms; "-": the component was found in fewer than two chromatograms<xsl:if test="$full-precision != '1'">; "&lt; 0.01": the component was found, but its share is below 0.005 %</xsl:if>.</p>
    </section>
  </xsl:template>

  <!-- Octane numbers: the groups' contributions and the mixture. -->
  <xsl:template match="octane_table">
    <section class="octane" id="octane">
      <h2>Octane numbers</h2>
      <table>
        <thead>
          <tr><th>Group</th><th>Research method</th><th>Motor method</th></tr>
        </thead>
        <tbody>
          <xsl:for-each select="row">
            <tr>
              <xsl:if test="position() = last()"><xsl:attribute name="class">total</xsl:attribute></xsl:if>
              <td class="text"><xsl:value-of select="group_name"/></td>
              <td class="num"><xsl:call-template name="figure"><xsl:with-param name="text" select="oct"/><xsl:with-param name="decimals" select="1"/></xsl:call-template></td>
              <td class="num"><xsl:call-template name="figure"><xsl:with-param name="text" select="oct_MON"/><xsl:with-param name="decimals" select="1"/></xsl:call-template></td>
            </tr>
          </xsl:for-each>
        </tbody>
      </table>
      <p class="note">For each group its contribution to the octane number of the mixture; the last row is the octane number of the gasoline.</p>
      <xsl:apply-templates select="identification_note"/>
    </section>
  </xsl:template>

  <!-- Further properties of the mixture. -->
  <xsl:template match="more_calcs">
    <section class="properties" id="properties">
      <h2>Additional calculations</h2>
      <table>
        <thead><tr><th>Quantity</th><th>Value</th></tr></thead>
        <tbody>
          <tr><td class="text">Molar mass of the mixture, g/mol</td><td class="num"><xsl:call-template name="figure"><xsl:with-param name="text" select="MM"/><xsl:with-param name="decimals" select="1"/></xsl:call-template></td></tr>
          <tr><td class="text">Density of the mixture, kg/m³</td><td class="num"><xsl:call-template name="figure"><xsl:with-param name="text" select="density"/><xsl:with-param name="decimals" select="1"/></xsl:call-template></td></tr>
          <tr><td class="text">Saturated vapour pressure of the mixture, kPa</td><td class="num"><xsl:call-template name="figure"><xsl:with-param name="text" select="pressure"/><xsl:with-param name="decimals" select="1"/></xsl:call-template></td></tr>
        </tbody>
      </table>
      <xsl:apply-templates select="identification_note"/>
    </section>
  </xsl:template>

  <!-- Too little of the sample's mass identified for a verdict: the section's figures stand for
       the identified part only. -->
  <xsl:template match="identification_note">
    <p class="note doubt"><xsl:value-of select="."/></p>
  </xsl:template>

  <!-- Compliance with the chosen limit set; the column titles come from the document, in the
       module's language. -->
  <xsl:template match="compliance">
    <section class="compliance" id="compliance">
      <h2><xsl:value-of select="title"/></h2>
      <table>
        <thead>
          <tr>
            <th><xsl:value-of select="head/name"/></th>
            <th><xsl:value-of select="head/value"/></th>
            <th><xsl:value-of select="head/limit"/></th>
            <th><xsl:value-of select="head/verdict"/></th>
          </tr>
        </thead>
        <tbody>
          <xsl:for-each select="row">
            <tr>
              <td class="text"><xsl:value-of select="name"/></td>
              <td class="num"><xsl:call-template name="figure"><xsl:with-param name="text" select="value"/></xsl:call-template></td>
              <td class="num"><xsl:value-of select="limit"/></td>
              <td class="center">
                <xsl:if test="complies = '0'"><xsl:attribute name="class">center verdict-no</xsl:attribute></xsl:if>
                <xsl:value-of select="verdict"/>
              </td>
            </tr>
          </xsl:for-each>
        </tbody>
      </table>
      <xsl:if test="string(no_verdict) != ''"><p class="note doubt"><xsl:value-of select="no_verdict"/></p></xsl:if>
      <p class="note"><xsl:value-of select="note"/></p>
      <xsl:if test="string(source) != ''"><p class="note"><xsl:value-of select="source"/></p></xsl:if>
    </section>
  </xsl:template>

  <!-- Errors of the last calculation. -->
  <xsl:template match="msg_head">
    <section class="errors" id="errors">
      <h2>Errors</h2>
      <ol class="messages">
        <xsl:for-each select="table_msg">
          <li value="{num}"><xsl:value-of select="normalize-space(msg_str)"/></li>
        </xsl:for-each>
      </ol>
    </section>
  </xsl:template>

  <!-- Warnings about what the report's figures stand for. -->
  <xsl:template match="warn_head">
    <section class="warnings" id="warnings">
      <h2>Warnings</h2>
      <ol class="messages">
        <xsl:for-each select="table_msg">
          <li value="{num}"><xsl:value-of select="normalize-space(msg_str)"/></li>
        </xsl:for-each>
      </ol>
    </section>
  </xsl:template>

  <!-- The analyses' chromatograms: the thinned signal of the document, the names of the largest
       identified peaks. -->
  <xsl:template match="chromatograms">
    <section class="chromatograms" id="chromatograms">
      <h2>Chromatogram plots</h2>
      <xsl:for-each select="chromatogram">
        <figure class="chromatogram">
          <figcaption>
            <xsl:text>Analysis No. </xsl:text><xsl:value-of select="num_an"/>
            <xsl:if test="normalize-space(filename) != ''">
              <xsl:text> — </xsl:text><xsl:value-of select="filename"/>
            </xsl:if>
          </figcaption>
          <xsl:choose>
            <xsl:when test="unreadable">
              <p class="note">
                <xsl:text>The chromatogram cannot be shown: </xsl:text>
                <xsl:value-of select="unreadable"/>
                <xsl:text>.</xsl:text>
              </p>
            </xsl:when>
            <xsl:otherwise>
              <xsl:call-template name="chromatogram-svg">
                <xsl:with-param name="time-title" select="'Time, min'"/>
                <xsl:with-param name="signal-title">
                  <xsl:text>Signal</xsl:text>
                  <xsl:if test="normalize-space(unit) != ''"><xsl:value-of select="concat(', ', normalize-space(unit))"/></xsl:if>
                </xsl:with-param>
                <xsl:with-param name="area-title" select="'area'"/>
                <xsl:with-param name="minutes" select="'min'"/>
              </xsl:call-template>
            </xsl:otherwise>
          </xsl:choose>
        </figure>
      </xsl:for-each>
      <xsl:if test="chromatogram/peak">
        <p class="note">The largest identified peaks are named.</p>
      </xsl:if>
    </section>
  </xsl:template>

  <!-- Conclusion: repeatability, the identified share of the mass, compliance with limits. -->
  <xsl:template match="conclusion">
    <section class="conclusion" id="conclusion">
      <h2>Conclusion</h2>
      <ol class="conclusion">
        <li>
          <xsl:choose>
            <xsl:when test="repeatable = '1'">
              <xsl:text>The result is repeatable: for every component the discrepancy between the </xsl:text>
              <xsl:value-of select="analyses"/>
              <xsl:text> parallel chromatograms is within the permitted discrepancy.</xsl:text>
            </xsl:when>
            <xsl:when test="repeatable = '0'">
              <xsl:text>The result is not repeatable for </xsl:text>
              <xsl:choose>
                <xsl:when test="count(not_repeatable) = 1">the component </xsl:when>
                <xsl:otherwise>the components </xsl:otherwise>
              </xsl:choose>
              <xsl:for-each select="not_repeatable">
                <xsl:if test="position() &gt; 1">; </xsl:if>
                <span class="exceeded"><xsl:value-of select="name"/></span>
                <xsl:text>: discrepancy </xsl:text>
                <xsl:call-template name="figure"><xsl:with-param name="text" select="diff"/></xsl:call-template>
                <xsl:text> mass %</xsl:text>
                <xsl:choose>
                  <xsl:when test="normalize-space(tolerance) != ''">
                    <xsl:text> against a permitted </xsl:text>
                    <xsl:call-template name="figure"><xsl:with-param name="text" select="tolerance"/></xsl:call-template>
                    <xsl:text> mass %</xsl:text>
                  </xsl:when>
                  <xsl:otherwise>, no permitted discrepancy being set for such a content</xsl:otherwise>
                </xsl:choose>
              </xsl:for-each>
              <xsl:text>.</xsl:text>
            </xsl:when>
            <xsl:when test="analyses &lt; 2">
              <xsl:text>Repeatability not assessed: one chromatogram was run, and at least two parallel ones are needed.</xsl:text>
            </xsl:when>
            <xsl:otherwise>
              <xsl:text>Repeatability not assessed: no component was found in two parallel chromatograms.</xsl:text>
            </xsl:otherwise>
          </xsl:choose>
        </li>
        <li>
          <xsl:choose>
            <xsl:when test="normalize-space(identified_mass) != ''">
              <xsl:call-template name="figure"><xsl:with-param name="text" select="identified_mass"/></xsl:call-template>
              <xsl:text> % of the sample's mass is identified.</xsl:text>
            </xsl:when>
            <xsl:otherwise>The identified share cannot be given: the peak areas give the sample no mass.</xsl:otherwise>
          </xsl:choose>
        </li>
        <xsl:for-each select="limits">
          <li>
            <xsl:variable name="set">
              <xsl:text>the limits “</xsl:text><xsl:value-of select="title"/><xsl:text>”</xsl:text>
            </xsl:variable>
            <xsl:choose>
              <xsl:when test="complies = '1'">
                <xsl:text>The sample complies with </xsl:text><xsl:value-of select="$set"/>
                <xsl:text> in every calculated quantity.</xsl:text>
              </xsl:when>
              <xsl:when test="complies = '0'">
                <xsl:text>The sample does not comply with </xsl:text><xsl:value-of select="$set"/><xsl:text>: </xsl:text>
                <xsl:for-each select="exceeded">
                  <xsl:if test="position() &gt; 1">; </xsl:if>
                  <span class="exceeded"><xsl:value-of select="name"/></span>
                  <xsl:text>: </xsl:text>
                  <xsl:call-template name="figure"><xsl:with-param name="text" select="value"/></xsl:call-template>
                  <xsl:text> against a limit of not more than </xsl:text>
                  <xsl:value-of select="limit"/>
                </xsl:for-each>
                <xsl:text>.</xsl:text>
                <xsl:if test="not_computed">
                  <xsl:text> Not calculated: </xsl:text>
                  <xsl:for-each select="not_computed">
                    <xsl:if test="position() &gt; 1">; </xsl:if>
                    <xsl:value-of select="name"/>
                  </xsl:for-each>
                  <xsl:text>.</xsl:text>
                </xsl:if>
              </xsl:when>
              <xsl:otherwise>
                <xsl:text>No verdict on compliance with </xsl:text><xsl:value-of select="$set"/>
                <xsl:text>: </xsl:text>
                <xsl:choose>
                  <xsl:when test="normalize-space(reason) != ''">
                    <xsl:value-of select="normalize-space(reason)"/>
                  </xsl:when>
                  <xsl:when test="not_computed">
                    <xsl:text>these cannot be calculated: </xsl:text>
                    <xsl:for-each select="not_computed">
                      <xsl:if test="position() &gt; 1">; </xsl:if>
                      <xsl:value-of select="name"/>
                    </xsl:for-each>
                    <xsl:text>.</xsl:text>
                  </xsl:when>
                  <xsl:when test="withheld = '1'">the quantities are calculated without a verdict.</xsl:when>
                  <xsl:otherwise>the set has no limits for the calculated quantities.</xsl:otherwise>
                </xsl:choose>
              </xsl:otherwise>
            </xsl:choose>
          </li>
        </xsl:for-each>
      </ol>
    </section>
  </xsl:template>

  <!-- The analyst's signature. -->
  <xsl:template match="operator_str">
    <div class="signature">
      <table>
        <tr>
          <td style="width: 34%">Analysed by:</td>
          <td style="width: 30%" class="line"></td>
          <td style="width: 4%"></td>
          <td style="width: 32%" class="line"><xsl:value-of select="operator"/></td>
        </tr>
        <tr>
          <td></td>
          <td class="caption">signature</td>
          <td></td>
          <td class="caption">name, initials</td>
        </tr>
        <tr>
          <td>Date:</td>
          <td class="line"></td>
          <td></td>
          <td></td>
        </tr>
      </table>
    </div>
  </xsl:template>

  <!-- The table's basis in words, by its header; an unknown header is shown as it is. -->
  <xsl:template name="basis-words">
    <xsl:param name="header"/>
    <xsl:choose>
      <xsl:when test="$header = 'Масс%' or $header = 'Mass%'">mass %</xsl:when>
      <xsl:when test="$header = 'Об%' or $header = 'Vol%'">volume %</xsl:when>
      <xsl:when test="$header = 'Моль%' or $header = 'Mol%'">mole %</xsl:when>
      <xsl:otherwise><xsl:value-of select="$header"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A number from a "%.6g" text: XPath 1.0 reads no exponent; such values are below
       0.0001 % and look like zero on the chart. -->
  <xsl:template name="as-number">
    <xsl:param name="text"/>
    <xsl:choose>
      <xsl:when test="contains($text, 'e') or contains($text, 'E')">0</xsl:when>
      <xsl:when test="string(number($text)) = 'NaN'">0</xsl:when>
      <xsl:otherwise><xsl:value-of select="number($text)"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="text-or-dash">
    <xsl:param name="text"/>
    <xsl:choose>
      <xsl:when test="normalize-space($text) != ''"><xsl:value-of select="$text"/></xsl:when>
      <xsl:otherwise>—</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- ==== Общая часть шаблонов всех языков: хроматограмма, округление, строки CSS ==== -->

  <!-- Хроматограмма текущего элемента chromatogram как SVG: ось времени в минутах, ось
       сигнала, кривая по точкам trace/p ("минуты значение"), имена пиков peak над их вершинами. -->
  <xsl:template name="chromatogram-svg">
    <xsl:param name="time-title"/>
    <xsl:param name="signal-title"/>
    <xsl:param name="area-title"/>
    <xsl:param name="minutes"/>
    <xsl:variable name="left" select="62"/>
    <xsl:variable name="right" select="692"/>
    <xsl:variable name="top" select="96"/>
    <xsl:variable name="bottom" select="262"/>
    <xsl:variable name="from" select="number(time_from)"/>
    <xsl:variable name="to" select="number(time_to) + number(number(time_to) &lt;= number(time_from))"/>
    <xsl:variable name="low" select="number(signal_low)"/>
    <xsl:variable name="high" select="number(signal_high) + number(number(signal_high) &lt;= number(signal_low))"/>
    <xsl:variable name="sx" select="($right - $left) div ($to - $from)"/>
    <xsl:variable name="sy" select="($bottom - $top) div ($high - $low)"/>
    <svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 700 292" role="img" aria-label="{$time-title}">
      <rect x="{$left}" y="4" width="{$right - $left}" height="{$bottom - 4}" fill="none" stroke="#999" stroke-width="0.5"/>
      <xsl:call-template name="axis-ticks">
        <xsl:with-param name="from" select="$from"/>
        <xsl:with-param name="to" select="$to"/>
        <xsl:with-param name="origin" select="$left"/>
        <xsl:with-param name="scale" select="$sx"/>
        <xsl:with-param name="across" select="$bottom"/>
        <xsl:with-param name="horizontal" select="true()"/>
      </xsl:call-template>
      <xsl:call-template name="axis-ticks">
        <xsl:with-param name="from" select="$low"/>
        <xsl:with-param name="to" select="$high"/>
        <xsl:with-param name="origin" select="$bottom"/>
        <xsl:with-param name="scale" select="-$sy"/>
        <xsl:with-param name="across" select="$left"/>
        <xsl:with-param name="horizontal" select="false()"/>
      </xsl:call-template>
      <text x="{($left + $right) div 2}" y="288" font-size="10" text-anchor="middle" fill="#111"><xsl:value-of select="$time-title"/></text>
      <text x="12" y="{($top + $bottom) div 2}" font-size="10" text-anchor="middle" fill="#111"
            transform="rotate(-90 12 {($top + $bottom) div 2})"><xsl:value-of select="$signal-title"/></text>
      <polyline fill="none" stroke="#1f4e79" stroke-width="0.6" stroke-linejoin="round">
        <xsl:attribute name="points">
          <xsl:for-each select="trace/p">
            <xsl:value-of select="format-number($left + (number(substring-before(., ' ')) - $from) * $sx, '0.##')"/>
            <xsl:text>,</xsl:text>
            <xsl:value-of select="format-number($bottom - (number(substring-after(., ' ')) - $low) * $sy, '0.##')"/>
            <xsl:text> </xsl:text>
          </xsl:for-each>
        </xsl:attribute>
      </polyline>
      <xsl:for-each select="peak">
        <xsl:variable name="x" select="format-number($left + (number(time) - $from) * $sx, '0.#')"/>
        <xsl:variable name="apex" select="$bottom - (number(top) - $low) * $sy"/>
        <!-- Имя идет вверх от вершины; длинному имени над высоким пиком не хватает места — оно
             начинается ниже и перекрывает пик. -->
        <xsl:variable name="length" select="string-length(name) * 3.9 + 2"/>
        <xsl:variable name="start">
          <xsl:choose>
            <xsl:when test="$apex - 3 - $length &lt; 2"><xsl:value-of select="2 + $length"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="$apex - 3"/></xsl:otherwise>
          </xsl:choose>
        </xsl:variable>
        <text x="{$x}" y="{format-number($start, '0.#')}" font-size="6.5" fill="#222"
              transform="rotate(-90 {$x} {format-number($start, '0.#')})">
          <title>
            <xsl:value-of select="name"/>
            <xsl:text>: </xsl:text>
            <xsl:call-template name="figure"><xsl:with-param name="text" select="time"/><xsl:with-param name="decimals" select="3"/></xsl:call-template>
            <xsl:value-of select="concat(' ', $minutes, ', ', $area-title, ' ')"/>
            <xsl:call-template name="figure"><xsl:with-param name="text" select="area"/><xsl:with-param name="decimals" select="0"/></xsl:call-template>
          </title>
          <xsl:value-of select="name"/>
        </text>
      </xsl:for-each>
    </svg>
  </xsl:template>

  <!-- Деления оси от from до to с шагом 1, 2 или 5 × 10^n (около шести делений): риска и
       подпись у каждого. origin и scale переводят значение в координату. -->
  <xsl:template name="axis-ticks">
    <xsl:param name="from"/>
    <xsl:param name="to"/>
    <xsl:param name="origin"/>
    <xsl:param name="scale"/>
    <xsl:param name="across"/>
    <xsl:param name="horizontal"/>
    <xsl:variable name="power">
      <xsl:call-template name="power-of-ten"><xsl:with-param name="span" select="($to - $from) div 6"/></xsl:call-template>
    </xsl:variable>
    <xsl:variable name="raw" select="($to - $from) div 6 div number($power)"/>
    <xsl:variable name="step">
      <xsl:choose>
        <xsl:when test="$raw &lt;= 1.5"><xsl:value-of select="number($power)"/></xsl:when>
        <xsl:when test="$raw &lt;= 3.5"><xsl:value-of select="2 * number($power)"/></xsl:when>
        <xsl:when test="$raw &lt;= 7.5"><xsl:value-of select="5 * number($power)"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="10 * number($power)"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="pattern">
      <xsl:choose>
        <xsl:when test="number($step) &gt;= 1">0</xsl:when>
        <xsl:when test="number($step) &gt;= 0.1">0.0</xsl:when>
        <xsl:when test="number($step) &gt;= 0.01">0.00</xsl:when>
        <xsl:when test="number($step) &gt;= 0.001">0.000</xsl:when>
        <xsl:when test="number($step) &gt;= 0.0001">0.0000</xsl:when>
        <xsl:otherwise>0.########</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:call-template name="tick">
      <xsl:with-param name="value" select="ceiling($from div number($step)) * number($step)"/>
      <xsl:with-param name="to" select="$to"/>
      <xsl:with-param name="step" select="number($step)"/>
      <xsl:with-param name="from" select="$from"/>
      <xsl:with-param name="origin" select="$origin"/>
      <xsl:with-param name="scale" select="$scale"/>
      <xsl:with-param name="across" select="$across"/>
      <xsl:with-param name="horizontal" select="$horizontal"/>
      <xsl:with-param name="pattern" select="$pattern"/>
      <xsl:with-param name="left" select="20"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="tick">
    <xsl:param name="value"/>
    <xsl:param name="to"/>
    <xsl:param name="step"/>
    <xsl:param name="from"/>
    <xsl:param name="origin"/>
    <xsl:param name="scale"/>
    <xsl:param name="across"/>
    <xsl:param name="horizontal"/>
    <xsl:param name="pattern"/>
    <xsl:param name="left"/>
    <xsl:if test="$value &lt;= $to + $step * 0.001 and $left &gt; 0">
      <xsl:variable name="at" select="format-number($origin + ($value - $from) * $scale, '0.#')"/>
      <!-- Число без хвоста двоичной погрешности, -0 как 0. -->
      <xsl:variable name="label" select="format-number(round($value div $step) * $step + 0, $pattern)"/>
      <xsl:choose>
        <xsl:when test="$horizontal">
          <line xmlns="http://www.w3.org/2000/svg" x1="{$at}" y1="{$across}" x2="{$at}" y2="{$across + 4}" stroke="#555" stroke-width="0.6"/>
          <text xmlns="http://www.w3.org/2000/svg" x="{$at}" y="{$across + 14}" font-size="9" text-anchor="middle" fill="#111">
            <xsl:value-of select="$label"/>
          </text>
        </xsl:when>
        <xsl:otherwise>
          <line xmlns="http://www.w3.org/2000/svg" x1="{$across - 4}" y1="{$at}" x2="{$across}" y2="{$at}" stroke="#555" stroke-width="0.6"/>
          <text xmlns="http://www.w3.org/2000/svg" x="{$across - 6}" y="{$at + 3}" font-size="9" text-anchor="end" fill="#111">
            <xsl:value-of select="$label"/>
          </text>
        </xsl:otherwise>
      </xsl:choose>
      <xsl:call-template name="tick">
        <xsl:with-param name="value" select="$value + $step"/>
        <xsl:with-param name="to" select="$to"/>
        <xsl:with-param name="step" select="$step"/>
        <xsl:with-param name="from" select="$from"/>
        <xsl:with-param name="origin" select="$origin"/>
        <xsl:with-param name="scale" select="$scale"/>
        <xsl:with-param name="across" select="$across"/>
        <xsl:with-param name="horizontal" select="$horizontal"/>
        <xsl:with-param name="pattern" select="$pattern"/>
        <xsl:with-param name="left" select="$left - 1"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- Наибольшая степень десяти, не превышающая span (span > 0). -->
  <xsl:template name="power-of-ten">
    <xsl:param name="span"/>
    <xsl:param name="power" select="1"/>
    <xsl:param name="left" select="40"/>
    <xsl:choose>
      <xsl:when test="not($span &gt; 0) or $left = 0"><xsl:value-of select="$power"/></xsl:when>
      <xsl:when test="$span &gt;= $power * 10">
        <xsl:call-template name="power-of-ten">
          <xsl:with-param name="span" select="$span"/><xsl:with-param name="power" select="$power * 10"/>
          <xsl:with-param name="left" select="$left - 1"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$span &lt; $power">
        <xsl:call-template name="power-of-ten">
          <xsl:with-param name="span" select="$span"/><xsl:with-param name="power" select="$power div 10"/>
          <xsl:with-param name="left" select="$left - 1"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$power"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Текст для строки CSS в кавычках: обратная косая черта, кавычка и "<" экранированы,
       переводы строк заменены пробелами, так что текст документа не выходит из строки и из
       элемента style. -->
  <xsl:template name="css-string">
    <xsl:param name="text"/>
    <xsl:variable name="one-line" select="normalize-space(translate($text, '&#9;&#10;&#13;', '   '))"/>
    <xsl:call-template name="css-escape">
      <xsl:with-param name="text" select="$one-line"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="css-escape">
    <xsl:param name="text"/>
    <xsl:variable name="plain" select="translate($text, '\&quot;&lt;', '')"/>
    <xsl:choose>
      <xsl:when test="$plain = $text"><xsl:value-of select="$text"/></xsl:when>
      <xsl:otherwise>
        <!-- До первого особого знака, сам знак экранированный, остальное так же. -->
        <xsl:variable name="first" select="substring(translate($text, $plain, ''), 1, 1)"/>
        <xsl:value-of select="substring-before($text, $first)"/>
        <xsl:choose>
          <xsl:when test="$first = '&lt;'">\3c </xsl:when>
          <xsl:otherwise><xsl:value-of select="concat('\', $first)"/></xsl:otherwise>
        </xsl:choose>
        <xsl:call-template name="css-escape">
          <xsl:with-param name="text" select="substring-after($text, $first)"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- ==== Округление для показа (общая часть шаблонов всех языков) ==== -->

  <!-- Число документа, как его показывает протокол: округленное до decimals знаков после
       запятой, половина — от нуля, по десятичной записи из документа (без перевода в двоичное
       число); "-" и пустые ячейки — как есть; при полной точности — как в документе. trace:
       положительное значение, которое округляется до нуля, показывается как «< 0.01». -->
  <xsl:template name="figure">
    <xsl:param name="text"/>
    <xsl:param name="decimals" select="2"/>
    <xsl:param name="trace" select="false()"/>
    <xsl:choose>
      <xsl:when test="$full-precision = '1'"><xsl:value-of select="$text"/></xsl:when>
      <xsl:otherwise>
        <xsl:variable name="rounded">
          <xsl:call-template name="round-decimal">
            <xsl:with-param name="text" select="normalize-space($text)"/>
            <xsl:with-param name="decimals" select="$decimals"/>
          </xsl:call-template>
        </xsl:variable>
        <xsl:choose>
          <xsl:when test="$trace and translate($rounded, '0.-', '') = '' and not(starts-with(normalize-space($text), '-'))
                          and translate(substring-before(concat(translate(normalize-space($text), 'E', 'e'), 'e'), 'e'), '0.-+', '') != ''">
            <xsl:text>&lt; </xsl:text>
            <xsl:value-of select="concat(substring('0.00000000000', 1, $decimals + 1 - number($decimals = 0)), '1')"/>
          </xsl:when>
          <xsl:otherwise><xsl:value-of select="$rounded"/></xsl:otherwise>
        </xsl:choose>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Десятичная запись числа ("%.6g": 0.784703, 1.08108e+06, -5e-05), округленная до decimals
       знаков; текст, который не является числом, — без изменений. -->
  <xsl:template name="round-decimal">
    <xsl:param name="text"/>
    <xsl:param name="decimals"/>
    <xsl:variable name="negative" select="starts-with($text, '-')"/>
    <xsl:variable name="unsigned" select="substring($text, 1 + number(starts-with($text, '-') or starts-with($text, '+')))"/>
    <xsl:variable name="lower" select="translate($unsigned, 'E', 'e')"/>
    <xsl:variable name="mantissa" select="substring-before(concat($lower, 'e'), 'e')"/>
    <xsl:variable name="exponent-text" select="substring-after($lower, 'e')"/>
    <xsl:variable name="exponent-digits" select="substring($exponent-text, 1 + number(starts-with($exponent-text, '-') or starts-with($exponent-text, '+')))"/>
    <xsl:choose>
      <xsl:when test="$mantissa = '' or translate($mantissa, '0123456789.', '') != '' or translate($mantissa, '.', '') = ''
                      or string-length($mantissa) - string-length(translate($mantissa, '.', '')) &gt; 1
                      or (contains($lower, 'e') and ($exponent-digits = '' or translate($exponent-digits, '0123456789', '') != ''))">
        <xsl:value-of select="$text"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="exponent">
          <xsl:choose>
            <xsl:when test="$exponent-digits = ''">0</xsl:when>
            <xsl:when test="starts-with($exponent-text, '-')"><xsl:value-of select="-number($exponent-digits)"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="number($exponent-digits)"/></xsl:otherwise>
          </xsl:choose>
        </xsl:variable>
        <xsl:variable name="whole" select="substring-before(concat($mantissa, '.'), '.')"/>
        <xsl:variable name="digits" select="concat($whole, substring-after($mantissa, '.'))"/>
        <!-- Запятая стоит после point цифр строки digits. -->
        <xsl:variable name="point" select="string-length($whole) + number($exponent)"/>
        <xsl:variable name="lead">
          <xsl:if test="$point &lt; 0">
            <xsl:call-template name="zeros"><xsl:with-param name="count" select="-$point"/></xsl:call-template>
          </xsl:if>
        </xsl:variable>
        <xsl:variable name="shifted" select="concat($lead, $digits)"/>
        <xsl:variable name="keep" select="$point * number($point &gt; 0) + $decimals"/>
        <xsl:variable name="padding">
          <xsl:if test="string-length($shifted) &lt; $keep">
            <xsl:call-template name="zeros"><xsl:with-param name="count" select="$keep - string-length($shifted)"/></xsl:call-template>
          </xsl:if>
        </xsl:variable>
        <xsl:variable name="all" select="concat($shifted, $padding)"/>
        <xsl:variable name="kept">
          <xsl:choose>
            <xsl:when test="number(substring($all, $keep + 1, 1)) &gt;= 5">
              <xsl:call-template name="increment"><xsl:with-param name="digits" select="substring($all, 1, $keep)"/></xsl:call-template>
            </xsl:when>
            <xsl:otherwise><xsl:value-of select="substring($all, 1, $keep)"/></xsl:otherwise>
          </xsl:choose>
        </xsl:variable>
        <xsl:variable name="whole-length" select="string-length($kept) - $decimals"/>
        <xsl:variable name="whole-part" select="substring($kept, 1, $whole-length)"/>
        <xsl:variable name="significant" select="translate($whole-part, '0', '')"/>
        <xsl:if test="$negative and translate($kept, '0', '') != ''">-</xsl:if>
        <xsl:choose>
          <xsl:when test="$significant = ''">0</xsl:when>
          <xsl:otherwise>
            <xsl:value-of select="substring($whole-part, string-length(substring-before($whole-part, substring($significant, 1, 1))) + 1)"/>
          </xsl:otherwise>
        </xsl:choose>
        <xsl:if test="$decimals &gt; 0">
          <xsl:value-of select="concat('.', substring($kept, $whole-length + 1))"/>
        </xsl:if>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Строка цифр, увеличенная на единицу в последнем разряде ("" дает "1"). -->
  <xsl:template name="increment">
    <xsl:param name="digits"/>
    <xsl:variable name="n" select="string-length($digits)"/>
    <xsl:choose>
      <xsl:when test="$n = 0">1</xsl:when>
      <xsl:when test="substring($digits, $n) = '9'">
        <xsl:call-template name="increment"><xsl:with-param name="digits" select="substring($digits, 1, $n - 1)"/></xsl:call-template>
        <xsl:text>0</xsl:text>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="concat(substring($digits, 1, $n - 1), substring('123456789', number(substring($digits, $n)) + 1, 1))"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="zeros">
    <xsl:param name="count"/>
    <xsl:choose>
      <xsl:when test="$count &gt; 64">
        <xsl:text>0000000000000000000000000000000000000000000000000000000000000000</xsl:text>
        <xsl:call-template name="zeros"><xsl:with-param name="count" select="$count - 64"/></xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="substring('0000000000000000000000000000000000000000000000000000000000000000', 1, $count)"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

</xsl:stylesheet>
