<?xml version="1.0" encoding="UTF-8"?>
<!--
  Протокол детального углеводородного анализа бензина (ГОСТ Р 52714-2018).

  Вход: документ отчета модуля zelvat (корень Document). Выход: страница HTML5 в UTF-8,
  рассчитанная на печать на листе A4 (книжная ориентация).

  Каждый раздел выводится только тогда, когда в документе есть его элемент: список файлов
  (files), таблицы групп по числу атомов углерода (conc_table, до трех, каждая в своих
  единицах), таблица компонентов (comps_table), октановые числа (octane_table),
  дополнительные расчеты (more_calcs), соответствие нормам (compliance), ошибки (msg_head),
  предупреждения (warn_head). Диаграмма группового состава
  строится по итоговой строке таблицы в массовых процентах, если такая таблица есть.

  Шаблон не обращается ни к каким файлам (не использует document(), xsl:import, xsl:include)
  и ничего не пишет, кроме своего результата.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:output method="html" encoding="UTF-8" indent="yes"/>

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
          @page { size: A4 portrait; margin: 14mm 12mm 16mm 14mm; }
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
          table.info { width: auto; min-width: 60%; }
          table.info th { text-align: left; background: none; font-weight: normal; color: #333; width: 45mm; }
          table.info td { font-weight: bold; }
          .verdict-no { color: #b00020; font-weight: bold; }
          .unit { font-weight: normal; color: #333; }
          .note { font-size: 8.5pt; color: #444; margin: 1mm 0 0 0; }
          .note.doubt { color: #b00020; font-weight: bold; }
          .chart { margin: 1mm 0 2mm 0; break-inside: avoid; page-break-inside: avoid; }
          .chart svg { width: 100%; height: auto; display: block; }
          ol.messages { margin: 0; padding-left: 7mm; }
          ol.messages li { white-space: pre-line; margin-bottom: 1.5mm; color: #b00020; }
          section { break-inside: auto; }
          .signature { margin-top: 10mm; break-inside: avoid; page-break-inside: avoid; }
          .signature table { border: none; width: 100%; }
          .signature td { border: none; padding: 3mm 0 0 0; vertical-align: bottom; }
          .signature .line { border-bottom: 0.25mm solid #111; height: 7mm; }
          .signature .caption { font-size: 8pt; color: #444; text-align: center; padding-top: 0.5mm; }
          footer { margin-top: 6mm; font-size: 8pt; color: #555; border-top: 0.25mm solid #bbb; padding-top: 1.5mm; }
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
              <td class="num"><xsl:value-of select="group_1"/></td>
              <td class="num"><xsl:value-of select="group_2"/></td>
              <td class="num"><xsl:value-of select="group_3"/></td>
              <td class="num"><xsl:value-of select="group_4"/></td>
              <td class="num"><xsl:value-of select="group_5"/></td>
              <td class="num"><xsl:value-of select="group_6"/></td>
              <td class="num"><xsl:value-of select="summ"/></td>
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
    <text xmlns="http://www.w3.org/2000/svg" x="{131 + $width + 6}" y="{$y + 15}" font-size="12" fill="#111"><xsl:value-of select="$text"/></text>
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
                      <td class="text"><xsl:value-of select="name"/></td>
                    </xsl:otherwise>
                  </xsl:choose>
                  <td class="num"><xsl:value-of select="mol"/></td>
                  <td class="num"><xsl:value-of select="vol"/></td>
                  <td class="num"><xsl:value-of select="mass"/></td>
                  <td class="num"><xsl:value-of select="diff"/></td>
                  <td class="num"><xsl:value-of select="tolerance"/></td>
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
      <p class="note">Сходимость проверяется по наибольшему и наименьшему результатам параллельных хроматограмм; «-» — компонент найден менее чем в двух хроматограммах.</p>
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
              <td class="num"><xsl:value-of select="oct"/></td>
              <td class="num"><xsl:value-of select="oct_MON"/></td>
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
          <tr><td class="text">Молярная масса смеси, г/моль</td><td class="num"><xsl:value-of select="MM"/></td></tr>
          <tr><td class="text">Плотность смеси, кг/м³</td><td class="num"><xsl:value-of select="density"/></td></tr>
          <tr><td class="text">Давление насыщенных паров смеси, кПа</td><td class="num"><xsl:value-of select="pressure"/></td></tr>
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
              <td class="num"><xsl:value-of select="value"/></td>
              <td class="num"><xsl:value-of select="limit"/></td>
              <td class="center">
                <xsl:if test="complies = '0'"><xsl:attribute name="class">center verdict-no</xsl:attribute></xsl:if>
                <xsl:value-of select="verdict"/>
              </td>
            </tr>
          </xsl:for-each>
        </tbody>
      </table>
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

</xsl:stylesheet>
