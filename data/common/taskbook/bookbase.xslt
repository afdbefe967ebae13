<?xml version="1.0" encoding="UTF-8"?>
<!--
  A page of the textbook or the task book (root "Book"): SECTIONs with a
  title, holding paragraphs P (text with formulas), worked EXAMPLEs whose
  STEPs open one by one, EXERCISEs of the drill and TASKs (TaskXml). Every
  job has its link to Stepwell ("sendTask,Stepwell2,<job id>"), every
  exercise its link to the drill ("sendTask,Rivodadi,<number>"); for the
  teacher ($_teacher, defined by the including sheet) every task also its
  link to the pupils' task list ("sendTask,AddToPupils,<task id>").
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="../mathml.xslt"/>
  <xsl:include href="../pagenotes.xslt"/>
  <xsl:include href="../taskparts.xslt"/>
  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <xsl:template match="/">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title>
          <xsl:choose>
            <xsl:when test="Book/@title"><xsl:value-of select="Book/@title"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="Book/SECTION[1]/@title"/></xsl:otherwise>
          </xsl:choose>
        </title>
        <xsl:call-template name="mathml-css"/>
        <xsl:call-template name="page-head"/>
        <style type="text/css">
          h1 { font-size: 18pt; color: #203060; margin: .2em 0 .6em 0; }
          h2 { font-size: 15pt; color: #203060; border-bottom: 1px solid #b9b4dc; margin: 1.2em 0 .5em 0; }
          p { margin: .4em 0; }
          .example { background: #f4f6fb; border-left: 4px solid #7a8cb0; padding: .3em .8em; margin: .8em 0; }
          .example-title { font-weight: bold; color: #344a78; }
          .step { margin: .2em 0 .2em 1em; }
          .step-number { font-weight: bold; margin-right: .4em; }
          .exercise { font-family: "Liberation Sans", Arial, sans-serif; font-size: 11pt; }
          .task { border: 1px solid #c8c4e8; padding: .3em .8em; margin: .8em 0; }
          .task-head { font-family: "Liberation Sans", Arial, sans-serif; font-size: 11pt; color: #203060; }
          .task-head a { margin-left: 1em; }
          ol.jobs { margin: .2em 0; }
          ol.jobs a { font-family: "Liberation Sans", Arial, sans-serif; font-size: 10pt; margin-left: 1em; }
        </style>
      </head>
      <body>
        <xsl:call-template name="notes-page">
          <xsl:with-param name="content"><xsl:apply-templates select="Book"/></xsl:with-param>
        </xsl:call-template>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="Book">
    <xsl:if test="@title"><h1 notes="true"><xsl:value-of select="@title"/></h1></xsl:if>
    <xsl:apply-templates select="SECTION"/>
  </xsl:template>

  <xsl:template match="SECTION">
    <h2 notes="true"><xsl:value-of select="@title"/></h2>
    <xsl:apply-templates select="P | EXAMPLE | EXERCISE | TASK"/>
  </xsl:template>

  <xsl:template match="P">
    <p notes="true"><xsl:apply-templates/></p>
  </xsl:template>

  <xsl:template match="EXAMPLE">
    <xsl:variable name="example" select="count(preceding::EXAMPLE) + 1"/>
    <div class="example" notes="true">
      <div class="example-title"><xsl:value-of select="@title"/></div>
      <xsl:apply-templates select="P"/>
      <xsl:for-each select="STEP">
        <xsl:variable name="id" select="concat('example', $example, '_step', position())"/>
        <div class="step" id="{$id}">
          <xsl:if test="position() &gt; 1"><xsl:attribute name="style">display:none</xsl:attribute></xsl:if>
          <span class="step-number"><xsl:value-of select="position()"/>.</span>
          <xsl:apply-templates/>
          <xsl:if test="following-sibling::STEP">
            <xsl:variable name="next" select="concat('example', $example, '_step', position() + 1)"/>
            <xsl:text> </xsl:text>
            <a class="step-link" id="{$next}_link" href="javascript:showhide('{$next}')">Наступний крок</a>
          </xsl:if>
        </div>
      </xsl:for-each>
    </div>
  </xsl:template>

  <xsl:template match="EXERCISE">
    <p class="exercise" notes="true">
      <a href="sendTask,Rivodadi,{@num}">Вправа <xsl:value-of select="@num"/></a>
      <xsl:text> — </xsl:text>
      <xsl:value-of select="."/>
    </p>
  </xsl:template>

  <xsl:template match="TASK">
    <div class="task" notes="true">
      <div class="task-head">
        <b>Завдання <xsl:value-of select="@num"/>.</b>
        <xsl:text> </xsl:text>
        <xsl:value-of select="@title"/>
        <xsl:if test="$_teacher">
          <a href="sendTask,AddToPupils,{@id}">Задати учням</a>
        </xsl:if>
      </div>
      <p class="condition" notes="true"><xsl:apply-templates select="CONDITION/TEXT" mode="condition"/></p>
      <ol class="jobs">
        <xsl:for-each select="CONDITION/JOBSLIST/JOB">
          <li>
            <xsl:apply-templates select="." mode="job"/>
            <a href="sendTask,Stepwell2,{@id}">Розв'язати</a>
          </li>
        </xsl:for-each>
      </ol>
    </div>
  </xsl:template>
</xsl:stylesheet>
