<?xml version="1.0" encoding="UTF-8"?>
<!--
  A saved task (TaskXml) in the chapter view: number, title, condition, the
  link that opens it in Stepwell ("sendTask,Stepwell,<task id>"), and its
  solution, each step under $_steptitle and its number (the including sheet
  defines $_steptitle); the first step is shown, each further one opens by
  the link at the end of the one before. A graph or number-axis task (a TASK
  holding GRAPH or AXIS, as pupils hand them in) shows as a graph task page
  does, its link opening it in Curvance.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="mathml.xslt"/>
  <xsl:include href="pagenotes.xslt"/>
  <xsl:include href="taskparts.xslt"/>
  <xsl:include href="graphtaskparts.xslt"/>
  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <xsl:template match="/">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title><xsl:value-of select="TASK/@title"/></title>
        <xsl:call-template name="mathml-css"/>
        <xsl:call-template name="page-head"/>
        <style type="text/css">
          h1 { font-size: 16pt; color: #203060; margin: .2em 0 .5em 0; }
          .condition { margin: .4em 0; }
          .open { font-family: "Liberation Sans", Arial, sans-serif; font-size: 11pt; }
          h2 { font-size: 14pt; color: #203060; border-bottom: 1px solid #b9b4dc; margin: 1em 0 .4em 0; }
          .step { margin: .4em 0; }
          .step-title { font-weight: bold; color: #344a78; display: block; }
          .step-received { font-style: italic; }
          .step-check { font-family: "Liberation Sans", Arial, sans-serif; font-size: 11pt; margin-left: 1em; white-space: nowrap; }
          .given { font-size: 11pt; color: #344a78; }
        </style>
      </head>
      <body>
        <xsl:call-template name="notes-page">
          <xsl:with-param name="content"><xsl:apply-templates select="TASK"/></xsl:with-param>
        </xsl:call-template>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="TASK[GRAPH or AXIS]">
    <xsl:apply-templates select="." mode="graph"/>
  </xsl:template>

  <xsl:template match="TASK">
    <h1 notes="true">Завдання <xsl:value-of select="@num"/>. <xsl:value-of select="@title"/></h1>
    <p class="condition" notes="true">
      <xsl:apply-templates select="CONDITION/TEXT" mode="condition"/>
      <xsl:for-each select="CONDITION/JOBSLIST/JOB[1]">
        <xsl:text> </xsl:text>
        <xsl:apply-templates select="." mode="job"/>
      </xsl:for-each>
    </p>
    <p class="open" notes="true"><a href="sendTask,Stepwell,{@id}">Розв'язати в середовищі перетворень</a></p>
    <xsl:if test="SOLUTION/STEP">
      <h2 notes="true">Розв'язання</h2>
      <xsl:for-each select="SOLUTION/STEP">
        <xsl:variable name="id" select="concat('task_step', position())"/>
        <div class="step" id="{$id}" notes="true">
          <xsl:if test="position() &gt; 1"><xsl:attribute name="style">display:none</xsl:attribute></xsl:if>
          <span class="step-title">
            <xsl:choose>
              <xsl:when test="@type = 'answer'">Відповідь</xsl:when>
              <xsl:otherwise><xsl:value-of select="concat($_steptitle, ' ', position())"/></xsl:otherwise>
            </xsl:choose>
          </span>
          <xsl:apply-templates select="DESCRIPTION/node()" mode="description"/>
          <xsl:if test="@type = 'double'">
            <xsl:apply-templates select="USERTR/*"/>
            <span class="step-received"><xsl:apply-templates select="RECEIVE/node()" mode="description"/></span>
          </xsl:if>
          <xsl:apply-templates select="EXPR/*"/>
          <xsl:apply-templates select="." mode="check"/>
          <xsl:if test="following-sibling::STEP">
            <xsl:variable name="next" select="concat('task_step', position() + 1)"/>
            <xsl:text> </xsl:text>
            <a class="step-link" id="{$next}_link" href="javascript:showhide('{$next}')">Далі</a>
          </xsl:if>
        </div>
      </xsl:for-each>
    </xsl:if>
  </xsl:template>

  <xsl:template match="text()" mode="description"><xsl:value-of select="."/></xsl:template>
  <xsl:template match="BR" mode="description"><br/></xsl:template>
  <xsl:template match="*[local-name()='math']" mode="description"><xsl:apply-templates select="."/></xsl:template>
  <xsl:template match="*" mode="description"/>
</xsl:stylesheet>
