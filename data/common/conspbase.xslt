<?xml version="1.0" encoding="UTF-8"?>
<!--
  A summary page (root CONSPECT: a title, paragraphs P of text with
  formulas, RULEs framing paragraphs under a title) in the chapter view.
  The page's consp.xslt includes this sheet; printing puts the print
  sheet in its place.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="mathml.xslt"/>
  <xsl:include href="pagenotes.xslt"/>
  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <xsl:template match="/">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title><xsl:value-of select="CONSPECT/@title"/></title>
        <xsl:call-template name="mathml-css"/>
        <xsl:call-template name="page-head"/>
        <style type="text/css">
          h1 { font-size: 17pt; color: #203060; margin: .2em 0 .6em 0; }
          p { margin: .4em 0; }
          .rule { border: 2px solid #7a8cb0; background: #f4f6fb; padding: .2em .8em; margin: .7em 0; }
          .rule-title { font-family: "Liberation Sans", Arial, sans-serif; font-weight: bold; font-size: 11pt; color: #344a78; }
        </style>
      </head>
      <body>
        <xsl:call-template name="notes-page">
          <xsl:with-param name="content"><xsl:apply-templates select="CONSPECT"/></xsl:with-param>
        </xsl:call-template>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="CONSPECT">
    <h1 notes="true"><xsl:value-of select="@title"/></h1>
    <xsl:apply-templates select="P | RULE"/>
  </xsl:template>

  <xsl:template match="P">
    <p notes="true"><xsl:apply-templates/></p>
  </xsl:template>

  <xsl:template match="RULE">
    <div class="rule" notes="true">
      <div class="rule-title"><xsl:value-of select="@title"/></div>
      <xsl:apply-templates select="P"/>
    </div>
  </xsl:template>
</xsl:stylesheet>
