<?xml version="1.0" encoding="UTF-8"?>
<!--
  Протокол детального углеводородного анализа бензина (ГОСТ Р 52714-2018).

  Вход: документ отчета модуля zelvat (корень Document). Выход: страница HTML5 в UTF-8,
  рассчитанная на печать на листе A4 (книжная ориентация).

  Каждый раздел выводится только тогда, когда в документе есть его элемент: список файлов
  (files), таблицы групп по числу атомов углерода (conc_table, до трех, каждая в своих
  единицах), таблица компонентов (comps_table), октановые числа (octane_table),
  дополнительные расчеты (more_calcs), соответствие нормам (compliance), ошибки (msg_head),
  хроматограммы (chromatograms), заключение (conclusion), предупреждения (warn_head). Диаграмма группового состава
  строится по итоговой строке таблицы в массовых процентах, если такая таблица есть.

  Числа документа записаны с полной точностью; протокол показывает их округленными так, как
  их приводит метод (массовые, объемные, мольные доли, расхождения — до 0,01; октановые числа,
  плотность, молярная масса, давление паров — до 0,1; время удерживания — до 0,001 мин;
  площади — до целых). Параметр full-precision = '1' оставляет числа как в документе.

  При печати (и в PDF) на каждой странице вверху — проба и дата анализа, внизу — номер страницы.

  Шаблон не обращается ни к каким файлам (не использует document(), xsl:import, xsl:include)
  и ничего не пишет, кроме своего результата.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:output method="html" encoding="UTF-8" indent="yes"/>

  <!-- '1': числа как в документе, без округления (настройка отчета «Полная точность»). -->
  <xsl:param name="full-precision" select="'0'"/>

  <!-- Колонтитул каждой страницы: проба и дата анализа. -->
  <xsl:variable name="page-head">
    <xsl:text>Протокол анализа</xsl:text>
    <xsl:if test="normalize-space(/Document/name_an) != ''">
      <xsl:text>. Проба: </xsl:text><xsl:value-of select="normalize-space(/Document/name_an)"/>
    </xsl:if>
    <xsl:if test="normalize-space(/Document/date_an) != ''">
      <xsl:text>. Дата анализа: </xsl:text><xsl:value-of select="normalize-space(/Document/date_an)"/>
    </xsl:if>
  </xsl:variable>

  <xsl:template match="/">
    <xsl:text disable-output-escaping="yes">&lt;!DOCTYPE html&gt;&#10;</xsl:text>
    <html lang="ru">
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <meta name="viewport" content="width=device-width, initial-scale=1"/>
        <title>
          <xsl:text>Протокол анализа</xsl:text>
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
              content: "Страница " counter(page) " из " counter(pages);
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
          /* Последняя строка протокола не уходит одна на отдельную страницу: она остается с подписью. */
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
      <p class="doc">ПРОТОКОЛ АНАЛИЗА</p>
      <p class="what">Детальный углеводородный состав автомобильного бензина</p>
      <p class="std">методом капиллярной газовой хроматографии по ГОСТ Р 52714-2018</p>
    </header>

    <table class="info">
      <tr><th>Дата отчета</th><td><xsl:value-of select="reportdate"/></td></tr>
      <tr><th>Номер прибора</th><td><xsl:value-of select="num_device[1]"/></td></tr>
      <tr><th>Проба</th><td><xsl:call-template name="text-or-dash"><xsl:with-param name="text" select="name_an"/></xsl:call-template></td></tr>
      <tr><th>Дата анализа</th><td><xsl:call-template name="text-or-dash"><xsl:with-param name="text" select="date_an"/></xsl:call-template></td></tr>
      <tr><th>Место отбора пробы</th><td><xsl:call-template name="text-or-dash"><xsl:with-param name="text" select="place_an"/></xsl:call-template></td></tr>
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
      <xsl:text>Отчет сформирован модулем детального углеводородного анализа </xsl:text>
      <xsl:value-of select="reportdate"/>
      <xsl:text>. Прибор № </xsl:text>
      <xsl:value-of select="num_device[last()]"/>
      <xsl:text>.</xsl:text>
    </footer>
  </xsl:template>

  <!-- Хроматограммы, по которым выполнен расчет. -->
  <xsl:template match="files">
    <section class="files" id="files">
      <h2>Хроматограммы</h2>
      <table>
        <thead>
          <tr><th>№ анализа</th><th>Файл хроматограммы</th><th>Проба</th><th>Время анализа</th></tr>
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

  <!-- Групповой состав по числу атомов углерода в одних единицах (header). -->
  <xsl:template match="conc_table">
    <section class="groups">
      <h2>
        <xsl:text>Групповой состав по числу атомов углерода, </xsl:text>
        <xsl:call-template name="basis-words"><xsl:with-param name="header" select="header"/></xsl:call-template>
      </h2>
      <table>
        <thead>
          <tr>
            <th>Cn</th>
            <th>Парафины</th><th>Изопарафины</th><th>Ароматика</th><th>Нафтены</th><th>Олефины</th><th>Оксигенаты</th>
            <th>Сумма</th>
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

  <!-- Диаграмма: доля каждой группы в массовых процентах, горизонтальные полосы. -->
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
      <svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 680 196" role="img" aria-label="Групповой состав, масс. %">
        <text x="0" y="14" font-size="13" font-weight="bold" fill="#111">Групповой состав, масс. %</text>
        <line x1="130" y1="24" x2="130" y2="188" stroke="#555" stroke-width="1"/>
        <xsl:call-template name="bar">
          <xsl:with-param name="i" select="1"/><xsl:with-param name="title" select="'Парафины'"/>
          <xsl:with-param name="color" select="'#4e79a7'"/><xsl:with-param name="text" select="$total/group_1"/>
          <xsl:with-param name="scale" select="$scale"/>
        </xsl:call-template>
        <xsl:call-template name="bar">
          <xsl:with-param name="i" select="2"/><xsl:with-param name="title" select="'Изопарафины'"/>
          <xsl:with-param name="color" select="'#59a14f'"/><xsl:with-param name="text" select="$total/group_2"/>
          <xsl:with-param name="scale" select="$scale"/>
        </xsl:call-template>
        <xsl:call-template name="bar">
          <xsl:with-param name="i" select="3"/><xsl:with-param name="title" select="'Ароматика'"/>
          <xsl:with-param name="color" select="'#e15759'"/><xsl:with-param name="text" select="$total/group_3"/>
          <xsl:with-param name="scale" select="$scale"/>
        </xsl:call-template>
        <xsl:call-template name="bar">
          <xsl:with-param name="i" select="4"/><xsl:with-param name="title" select="'Нафтены'"/>
          <xsl:with-param name="color" select="'#f28e2b'"/><xsl:with-param name="text" select="$total/group_4"/>
          <xsl:with-param name="scale" select="$scale"/>
        </xsl:call-template>
        <xsl:call-template name="bar">
          <xsl:with-param name="i" select="5"/><xsl:with-param name="title" select="'Олефины'"/>
          <xsl:with-param name="color" select="'#76b7b2'"/><xsl:with-param name="text" select="$total/group_5"/>
          <xsl:with-param name="scale" select="$scale"/>
        </xsl:call-template>
        <xsl:call-template name="bar">
          <xsl:with-param name="i" select="6"/><xsl:with-param name="title" select="'Оксигенаты'"/>
          <xsl:with-param name="color" select="'#b07aa1'"/><xsl:with-param name="text" select="$total/group_6"/>
          <xsl:with-param name="scale" select="$scale"/>
        </xsl:call-template>
      </svg>
    </div>
  </xsl:template>

  <!-- Одна полоса диаграммы: подпись группы, полоса длиной по доле, число как в таблице. -->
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

  <!-- Концентрации компонентов со сходимостью. -->
  <xsl:template match="comps_table">
    <section class="components" id="components">
      <h2>Концентрации компонентов и сходимость результатов</h2>
      <table class="components">
        <thead>
          <tr>
            <th>№</th><th>Компонент</th><th>Моль%</th><th>Об%</th><th>Масс%</th>
            <th>Расхождение, масс%</th><th>Допускаемое расхождение, масс%</th><th>Соответствие</th>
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
                    <!-- Строки сумм: подпись занимает и столбец номера. -->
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
      <p class="note">Сходимость проверяется по наибольшему и наименьшему результатам параллельных хроматограмм; «-» — компонент найден менее чем в двух хроматограммах<xsl:if test="$full-precision != '1'">; «&lt; 0.01» — компонент найден, но его доля меньше 0,005 %</xsl:if>.</p>
    </section>
  </xsl:template>

  <!-- Октановые числа: вклад групп и смеси. -->
  <xsl:template match="octane_table">
    <section class="octane" id="octane">
      <h2>Октановые числа</h2>
      <table>
        <thead>
          <tr><th>Группа</th><th>Исследовательский метод</th><th>Моторный метод</th></tr>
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
      <p class="note">Для групп указан вклад группы в октановое число смеси; последняя строка — октановое число бензина.</p>
      <xsl:apply-templates select="identification_note"/>
    </section>
  </xsl:template>

  <!-- Дополнительные свойства смеси. -->
  <xsl:template match="more_calcs">
    <section class="properties" id="properties">
      <h2>Дополнительные расчеты</h2>
      <table>
        <thead><tr><th>Параметр</th><th>Значение</th></tr></thead>
        <tbody>
          <tr><td class="text">Молярная масса смеси, г/моль</td><td class="num"><xsl:call-template name="figure"><xsl:with-param name="text" select="MM"/><xsl:with-param name="decimals" select="1"/></xsl:call-template></td></tr>
          <tr><td class="text">Плотность смеси, кг/м³</td><td class="num"><xsl:call-template name="figure"><xsl:with-param name="text" select="density"/><xsl:with-param name="decimals" select="1"/></xsl:call-template></td></tr>
          <tr><td class="text">Давление насыщенных паров смеси, кПа</td><td class="num"><xsl:call-template name="figure"><xsl:with-param name="text" select="pressure"/><xsl:with-param name="decimals" select="1"/></xsl:call-template></td></tr>
        </tbody>
      </table>
      <xsl:apply-templates select="identification_note"/>
    </section>
  </xsl:template>

  <!-- Доля массы пробы, определенная слишком малой для заключения: цифры раздела относятся
       только к определенной части. -->
  <xsl:template match="identification_note">
    <p class="note doubt"><xsl:value-of select="."/></p>
  </xsl:template>

  <!-- Соответствие нормам выбранного набора; заголовки столбцов берутся из документа, чтобы
       раздел говорил на языке модуля. -->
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

  <!-- Ошибки последнего расчета. -->
  <xsl:template match="msg_head">
    <section class="errors" id="errors">
      <h2>Ошибки</h2>
      <ol class="messages">
        <xsl:for-each select="table_msg">
          <li value="{num}"><xsl:value-of select="normalize-space(msg_str)"/></li>
        </xsl:for-each>
      </ol>
    </section>
  </xsl:template>

  <!-- Хроматограммы анализов: прореженный сигнал из документа, подписи наибольших
       идентифицированных пиков. -->
  <xsl:template match="chromatograms">
    <section class="chromatograms" id="chromatograms">
      <h2>Графики хроматограмм</h2>
      <xsl:for-each select="chromatogram">
        <figure class="chromatogram">
          <figcaption>
            <xsl:text>Анализ № </xsl:text><xsl:value-of select="num_an"/>
            <xsl:if test="normalize-space(filename) != ''">
              <xsl:text> — </xsl:text><xsl:value-of select="filename"/>
            </xsl:if>
          </figcaption>
          <xsl:choose>
            <xsl:when test="unreadable">
              <p class="note">
                <xsl:text>Хроматограмму показать нельзя: </xsl:text>
                <xsl:value-of select="unreadable"/>
                <xsl:text>.</xsl:text>
              </p>
            </xsl:when>
            <xsl:otherwise>
              <xsl:call-template name="chromatogram-svg">
                <xsl:with-param name="time-title" select="'Время, мин'"/>
                <xsl:with-param name="signal-title">
                  <xsl:text>Сигнал</xsl:text>
                  <xsl:if test="normalize-space(unit) != ''"><xsl:value-of select="concat(', ', normalize-space(unit))"/></xsl:if>
                </xsl:with-param>
                <xsl:with-param name="area-title" select="'площадь'"/>
                <xsl:with-param name="minutes" select="'мин'"/>
              </xsl:call-template>
            </xsl:otherwise>
          </xsl:choose>
        </figure>
      </xsl:for-each>
      <xsl:if test="chromatogram/peak">
        <p class="note">Подписаны наибольшие идентифицированные пики.</p>
      </xsl:if>
    </section>
  </xsl:template>

  <!-- Заключение: сходимость, доля идентифицированной массы, соответствие нормам. -->
  <xsl:template match="conclusion">
    <section class="conclusion" id="conclusion">
      <h2>Заключение</h2>
      <ol class="conclusion">
        <li>
          <xsl:choose>
            <xsl:when test="repeatable = '1'">
              <xsl:text>Результат сходим: расхождения результатов </xsl:text>
              <xsl:value-of select="analyses"/>
              <xsl:text> параллельных хроматограмм не превышают допускаемых ни по одному компоненту.</xsl:text>
            </xsl:when>
            <xsl:when test="repeatable = '0'">
              <xsl:text>Результат не сходим по </xsl:text>
              <xsl:choose>
                <xsl:when test="count(not_repeatable) = 1">компоненту </xsl:when>
                <xsl:otherwise>компонентам </xsl:otherwise>
              </xsl:choose>
              <xsl:for-each select="not_repeatable">
                <xsl:if test="position() &gt; 1">; </xsl:if>
                <span class="exceeded"><xsl:value-of select="name"/></span>
                <xsl:text> — расхождение </xsl:text>
                <xsl:call-template name="figure"><xsl:with-param name="text" select="diff"/></xsl:call-template>
                <xsl:text> % масс.</xsl:text>
                <xsl:choose>
                  <xsl:when test="normalize-space(tolerance) != ''">
                    <xsl:text> при допускаемом </xsl:text>
                    <xsl:call-template name="figure"><xsl:with-param name="text" select="tolerance"/></xsl:call-template>
                    <xsl:text> % масс.</xsl:text>
                  </xsl:when>
                  <xsl:otherwise>, допускаемое расхождение для такого содержания не установлено</xsl:otherwise>
                </xsl:choose>
              </xsl:for-each>
              <xsl:text>.</xsl:text>
            </xsl:when>
            <xsl:when test="analyses &lt; 2">
              <xsl:text>Сходимость не оценена: выполнена одна хроматограмма, для оценки нужны не менее двух параллельных.</xsl:text>
            </xsl:when>
            <xsl:otherwise>
              <xsl:text>Сходимость не оценена: ни один компонент не найден в двух параллельных хроматограммах.</xsl:text>
            </xsl:otherwise>
          </xsl:choose>
        </li>
        <li>
          <xsl:choose>
            <xsl:when test="normalize-space(identified_mass) != ''">
              <xsl:text>Идентифицировано </xsl:text>
              <xsl:call-template name="figure"><xsl:with-param name="text" select="identified_mass"/></xsl:call-template>
              <xsl:text> % массы пробы.</xsl:text>
            </xsl:when>
            <xsl:otherwise>Долю идентифицированных компонентов определить нельзя: площади пиков не дают массы пробы.</xsl:otherwise>
          </xsl:choose>
        </li>
        <xsl:for-each select="limits">
          <li>
            <xsl:variable name="set">
              <xsl:text>нормам «</xsl:text><xsl:value-of select="title"/><xsl:text>»</xsl:text>
            </xsl:variable>
            <xsl:choose>
              <xsl:when test="complies = '1'">
                <xsl:text>Проба соответствует </xsl:text><xsl:value-of select="$set"/>
                <xsl:text> по всем рассчитанным показателям.</xsl:text>
              </xsl:when>
              <xsl:when test="complies = '0'">
                <xsl:text>Проба не соответствует </xsl:text><xsl:value-of select="$set"/><xsl:text>: </xsl:text>
                <xsl:for-each select="exceeded">
                  <xsl:if test="position() &gt; 1">; </xsl:if>
                  <span class="exceeded"><xsl:value-of select="name"/></span>
                  <xsl:text> — </xsl:text>
                  <xsl:call-template name="figure"><xsl:with-param name="text" select="value"/></xsl:call-template>
                  <xsl:text> при норме не более </xsl:text>
                  <xsl:value-of select="limit"/>
                </xsl:for-each>
                <xsl:text>.</xsl:text>
                <xsl:if test="not_computed">
                  <xsl:text> Не рассчитаны: </xsl:text>
                  <xsl:for-each select="not_computed">
                    <xsl:if test="position() &gt; 1">; </xsl:if>
                    <xsl:value-of select="name"/>
                  </xsl:for-each>
                  <xsl:text>.</xsl:text>
                </xsl:if>
              </xsl:when>
              <xsl:otherwise>
                <xsl:text>Заключение о соответствии </xsl:text><xsl:value-of select="$set"/>
                <xsl:text> не дается: </xsl:text>
                <xsl:choose>
                  <xsl:when test="normalize-space(reason) != ''">
                    <xsl:value-of select="normalize-space(reason)"/>
                  </xsl:when>
                  <xsl:when test="not_computed">
                    <xsl:text>не могут быть рассчитаны </xsl:text>
                    <xsl:for-each select="not_computed">
                      <xsl:if test="position() &gt; 1">; </xsl:if>
                      <xsl:value-of select="name"/>
                    </xsl:for-each>
                    <xsl:text>.</xsl:text>
                  </xsl:when>
                  <xsl:when test="withheld = '1'">показатели рассчитаны без оценки соответствия.</xsl:when>
                  <xsl:otherwise>набор не устанавливает норм для рассчитываемых показателей.</xsl:otherwise>
                </xsl:choose>
              </xsl:otherwise>
            </xsl:choose>
          </li>
        </xsl:for-each>
      </ol>
    </section>
  </xsl:template>

  <!-- Предупреждения о том, к чему относятся цифры отчета. -->
  <xsl:template match="warn_head">
    <section class="warnings" id="warnings">
      <h2>Предупреждения</h2>
      <ol class="messages">
        <xsl:for-each select="table_msg">
          <li value="{num}"><xsl:value-of select="normalize-space(msg_str)"/></li>
        </xsl:for-each>
      </ol>
    </section>
  </xsl:template>

  <!-- Подпись исполнителя. -->
  <xsl:template match="operator_str">
    <div class="signature">
      <table>
        <tr>
          <td style="width: 34%">Анализ выполнил:</td>
          <td style="width: 30%" class="line"></td>
          <td style="width: 4%"></td>
          <td style="width: 32%" class="line"><xsl:value-of select="operator"/></td>
        </tr>
        <tr>
          <td></td>
          <td class="caption">подпись</td>
          <td></td>
          <td class="caption">фамилия, инициалы</td>
        </tr>
        <tr>
          <td>Дата:</td>
          <td class="line"></td>
          <td></td>
          <td></td>
        </tr>
      </table>
    </div>
  </xsl:template>

  <!-- Единицы таблицы словами по ее заголовку; незнакомый заголовок выводится как есть. -->
  <xsl:template name="basis-words">
    <xsl:param name="header"/>
    <xsl:choose>
      <xsl:when test="$header = 'Масс%' or $header = 'Mass%'">массовые доли, %</xsl:when>
      <xsl:when test="$header = 'Об%' or $header = 'Vol%'">объемные доли, %</xsl:when>
      <xsl:when test="$header = 'Моль%' or $header = 'Mol%'">мольные доли, %</xsl:when>
      <xsl:otherwise><xsl:value-of select="$header"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Число из текста "%.6g": показатель степени XPath 1.0 не читает; такие значения меньше
       0,0001 % и на диаграмме неотличимы от нуля. -->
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
