<?xml version="1.0" encoding="UTF-8"?>
<!--
  A graph or number-axis task page (TASK with GRAPH or AXIS, the controls'
  own texts inside) in the chapter view: number, title, condition and the
  link that opens it in Curvance: "sendTask,Curvance,<task id>" for a graph
  on the coordinate plane, "sendTask,NumAxis,<task id>" for the number axis;
  for the teacher ($_teacher, defined by the including sheet) also the link
  to the pupils' task list ("sendTask,AddToPupils,<task id>").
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

  <xsl:template match="TASK">
    <xsl:apply-templates select="." mode="graph">
      <xsl:with-param name="teacher" select="$_teacher"/>
    </xsl:apply-templates>
  </xsl:template>
</xsl:stylesheet>
