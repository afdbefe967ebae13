<?xml version="1.0" encoding="UTF-8"?>
<!-- The print version of a summary page (CONSPECT): its title, paragraphs
     and framed rules, without the notes of the chapter view. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="../../common/mathml.xslt"/>
  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <xsl:template match="/">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title><xsl:value-of select="CONSPECT/@title"/></title>
        <xsl:call-template name="mathml-css"/>
        <style type="text/css">
          body { font-family: "Liberation Serif", "Times New Roman", serif; font-size: 14pt; margin: 1.5em 2em; color: black; background: white; line-height: 1.7; }
          h1 { font-size: 16pt; margin: 0 0 .6em 0; }
          p { margin: .4em 0; }
          .rule { border: 1px solid black; padding: .2em .8em; margin: .7em 0; }
          .rule-title { font-weight: bold; font-size: 12pt; }
        </style>
      </head>
      <body>
        <h1><xsl:value-of select="CONSPECT/@title"/></h1>
        <xsl:apply-templates select="CONSPECT/P | CONSPECT/RULE"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="P">
    <p><xsl:apply-templates/></p>
  </xsl:template>

  <xsl:template match="RULE">
    <div class="rule">
      <div class="rule-title"><xsl:value-of select="@title"/></div>
      <xsl:apply-templates select="P"/>
    </div>
  </xsl:template>
</xsl:stylesheet>
